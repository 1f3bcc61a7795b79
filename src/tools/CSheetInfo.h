#pragma once
// The lookup sheet "通讯附录": area codes and postcodes, international dialling codes
// and world time, one page each, opened on the page the command names. A page reads
// its file when first shown (the area-code page at its first search); nothing is
// kept between openings.

#include <QDialog>

#include <array>
#include <string>

class QTabWidget;

namespace lv {
class Prompt;
}

namespace lv::tools {

class CLookupPage;

class CSheetInfo : public QDialog {
    Q_OBJECT
public:
    // The pages, in tab order.
    enum Page : int { kPagePostNO = 0, kPageWorld = 1, kPageWorldTime = 2 };

    // Makes the sheet over the lookup files of programDirectory, showing startPage.
    CSheetInfo(const std::string& programDirectory, Prompt& prompt, Page startPage, QWidget* parent = nullptr);

    // Runs the sheet on startPage until it is closed.
    static void run(const std::string& programDirectory, Prompt& prompt, Page startPage, QWidget* parent);

    // Returns a page.
    CLookupPage& page(Page which) { return *pages_[static_cast<std::size_t>(which)]; }
    // Returns the page shown.
    Page currentPage() const;

private:
    void onPageChanged(int index);

    QTabWidget* tabs_ = nullptr;
    std::array<CLookupPage*, 3> pages_{};
};

} // namespace lv::tools
