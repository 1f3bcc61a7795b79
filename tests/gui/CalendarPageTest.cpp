// The calendar page in the calendar window's browser view: its Chinese dates, solar
// terms and stems and branches against known dates, today marked, and the month and
// year navigation, all read back from the page's own script.

#include "app/CAddressBookDlg.h"
#include "app/CPhotoDlg.h"
#include "app/CPhotoView.h"
#include "support/FakePrompt.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDate>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace lv::app {
namespace {

// Returns what a script gives back in the view's page, as text.
QString evaluate(CPhotoView& view, const QString& script)
{
    // runJavaScript answers through a callback. The optional stays empty until that callback runs,
    // and the wait spins the event loop for up to 5 seconds. On a timeout the result is an empty
    // string, and the failed expectation names the script.
    std::optional<QString> result;
    view.page()->runJavaScript(script, [&](const QVariant& v) { result = v.toString(); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 5000)) << script.toStdString();
    return result.value_or(QString());
}

// Each test gets a fresh folder holding the supplied page and a fake prompt for any message the
// window shows.
struct CalendarPageTest : ::testing::Test {
    test::TempDir dir;
    test::FakePrompt prompt;

    void SetUp() override
    {
        std::filesystem::copy_file(LORVANE_SOURCE_DIR "/supplied/defaultpage.html", dir.file("defaultpage.html"));
    }

    // Runs the main window's 万年历 and calls check with the window's loaded view.
    void openCalendar(const std::function<void(CCalendarDlg&)>& check)
    {
        // The calendar dialog runs modally inside OnCommand, so the check is queued with a zero
        // timer and runs within that modal loop. The check waits for the page to load and requires
        // success, then accepts the dialog so that OnCommand can return.
        CAddressBookDlg window(dir.path(), prompt, dir.file("registry.ini"));
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CCalendarDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QSignalSpy loaded(&dialog->view(), &CPhotoView::loadFinished);
            ASSERT_TRUE(loaded.wait(10000));
            ASSERT_TRUE(loaded.front().front().toBool());
            check(*dialog);
            ran = true;
            dialog->accept();
        });
        window.OnCommand(kCmdCalendar);
        // ran confirms that the queued check really found the dialog and finished.
        EXPECT_TRUE(ran);
    }
};

TEST_F(CalendarPageTest, ChineseDatesAndSolarTermsMatchKnownDates)
{
    // date is pasted unquoted into the script, so it reaches the script's functions as three
    // number arguments.
    struct Case {
        const char* date; // y, m, d as the page's script takes them
        const char* expected;
        const char* why;
    } const cases[] = {
        {"2024,2,10", "甲辰年 龙 正月初一 春节", "Spring Festival 2024"},
        {"2025,1,29", "乙巳年 蛇 正月初一 春节", "Spring Festival 2025"},
        {"2026,2,17", "丙午年 马 正月初一 春节", "Spring Festival 2026"},
        {"2026,2,16", "乙巳年 蛇 腊月廿九 除夕", "the last day of a short twelfth month is New Year's Eve"},
        {"2023,3,22", "癸卯年 兔 闰二月初一 ", "a leap month repeats the number before it"},
        {"2033,12,22", "癸丑年 牛 闰冬月初一 ", "the leap eleventh month that old rules got wrong"},
        {"2025,10,6", "乙巳年 蛇 八月十五 中秋节", "Mid-Autumn after 2025's leap sixth month"},
        {"1900,1,1", "己亥年 猪 腊月初一 元旦", "the first day of the range, still in the year before"},
        {"2100,12,31", "庚申年 猴 腊月初一 ", "the last day of the range"},
    };
    openCalendar([&](CCalendarDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("通讯录助手--万年历"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.why);
            // Joins the year name, animal, month name, day name and the day's festivals, separated
            // by spaces. A day with no festival keeps a trailing space, as the leap-month cases
            // expect.
            const QString script = QStringLiteral(
                "(function(){var l=calendar.lunar(%1);"
                "return l.yearName+' '+l.animal+' '+l.monthName+l.dayName+' '+calendar.festivals(%1).join(' ');})()")
                                       .arg(QLatin1String(c.date));
            EXPECT_EQ(evaluate(dialog.view(), script), QString::fromUtf8(c.expected)) << c.date;
        }

        // A day with no solar term gives an empty string, as the day after 清明 in 2025 shows.
        const char* const terms[][2] = {
            {"2025,4,4", "清明"}, {"2026,12,22", "冬至"}, {"2024,2,4", "立春"}, {"2023,6,21", "夏至"},
            {"2022,8,7", "立秋"}, {"2025,4,5", ""},     {"2021,12,21", "冬至"}, {"1900,1,6", "小寒"},
        };
        for (const auto& t : terms)
            EXPECT_EQ(evaluate(dialog.view(), QStringLiteral("calendar.term(%1)").arg(QLatin1String(t[0]))),
                      QString::fromUtf8(t[1]))
                << t[0];

        // Almanacs name 2000-01-01 己卯年 丙子月 戊午日; the year turns at 立春, not at New Year.
        EXPECT_EQ(evaluate(dialog.view(), "(function(){var g=calendar.ganzhi(2000,1,1);return g.year+g.month+g.day})()"),
                  QStringLiteral("己卯年丙子月戊午日"));
        // On 2025-02-03 both the year and the month already read as the new ones, while on
        // 2025-02-02 they are still the old ones.
        EXPECT_EQ(evaluate(dialog.view(), "(function(){var g=calendar.ganzhi(2025,2,3);return g.year+g.month})()"),
                  QStringLiteral("乙巳年戊寅月"));
        EXPECT_EQ(evaluate(dialog.view(), "(function(){var g=calendar.ganzhi(2025,2,2);return g.year+g.month})()"),
                  QStringLiteral("甲辰年丁丑月"));
    });
}

TEST_F(CalendarPageTest, OpensOnTodayMarkedAndTurnsMonthsAndYears)
{
    openCalendar([&](CCalendarDlg& dialog) {
        CPhotoView& view = dialog.view();
        const QDate today = QDate::currentDate();
        // Today's cell keeps its date as year-month-day with no leading zeros, the same form the
        // expected string builds.
        EXPECT_EQ(evaluate(view, "document.querySelector('.day.today').dataset.date"),
                  QStringLiteral("%1-%2-%3").arg(today.year()).arg(today.month()).arg(today.day()));
        const auto shown = [&] { return evaluate(view, "(function(){var s=calendar.shown();return s.year+'-'+s.month})()"); };
        const auto click = [&](const char* id) {
            evaluate(view, QStringLiteral("document.getElementById('%1').click()").arg(QLatin1String(id)));
        };

        // Starting at December 2025 makes each step cross a boundary: 2025-12, then nextMonth to
        // 2026-1, prevYear to 2025-1, and prevMonth to 2024-12.
        evaluate(view, "calendar.show(2025,12)");
        click("nextMonth");
        EXPECT_EQ(shown(), QStringLiteral("2026-1"));
        click("prevYear");
        EXPECT_EQ(shown(), QStringLiteral("2025-1"));
        click("prevMonth");
        EXPECT_EQ(shown(), QStringLiteral("2024-12"));
        // Setting the year box and firing change keeps the shown month, giving 1949-12. No cell in
        // that month is marked as today.
        evaluate(view, "var b=document.getElementById('yearBox');b.value=1949;b.dispatchEvent(new Event('change'))");
        EXPECT_EQ(shown(), QStringLiteral("1949-12"));
        EXPECT_EQ(evaluate(view, "document.querySelector('.day.today')===null"), QStringLiteral("true"));

        // Clicking a day of the next month's first row turns to that month and selects it.
        evaluate(view, "document.querySelector('.day[data-date=\"1950-1-1\"]').click()");
        EXPECT_EQ(shown(), QStringLiteral("1950-1"));
        EXPECT_EQ(evaluate(view, "document.getElementById('detailLunar').textContent"), QStringLiteral("农历冬月十三"));

        // At the first month of the range, prevMonth is disabled and prevYear leaves the shown
        // month as it was.
        evaluate(view, "calendar.show(1900,1)");
        EXPECT_EQ(evaluate(view, "document.getElementById('prevMonth').disabled"), QStringLiteral("true"));
        click("prevYear");
        EXPECT_EQ(shown(), QStringLiteral("1900-1")) << "the range starts in 1900";

        // todayButton goes back to the current month and both marks and selects today's cell.
        click("todayButton");
        EXPECT_EQ(shown(), QStringLiteral("%1-%2").arg(today.year()).arg(today.month()));
        EXPECT_EQ(evaluate(view, "document.querySelector('.day.today.selected')!==null"), QStringLiteral("true"));
        // Only when LORVANE_PHOTO_PNG_DIR is set does the test save a picture of the window there,
        // after a short wait for painting.
        if (const QByteArray out = qgetenv("LORVANE_PHOTO_PNG_DIR"); !out.isEmpty()) {
            QTest::qWait(300);
            dialog.grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/calendar-window.png"));
        }
    });
}

} // namespace
} // namespace lv::app
