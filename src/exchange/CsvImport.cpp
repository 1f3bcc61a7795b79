#include "exchange/CsvImport.h"

#include "base/FileIo.h"
#include "base/Gbk.h"
#include "base/Prompt.h"
#include "book/ContactBook.h"
#include "exchange/ImportRows.h"
#include "exchange/ImportSupport.h"
#include "exchange/ImportText.h"

#include <cstring>
#include <initializer_list>
#include <optional>

namespace lv::exchange {

namespace {

using book::Column;

// One row of the title table: the titles that share a target, and what it does.
struct Target {
    std::vector<std::string> titles; // GBK
    CsvAction action;
    int column = 0;    // for CsvAction::Column
    std::string label; // for CsvAction::Remark, GBK
};

Target target(std::initializer_list<const char*> titles, CsvAction action, int column = 0, const char* label = "")
{
    Target t{{}, action, column, gbk(label)};
    for (const char* title : titles)
        t.titles.push_back(gbk(title));
    return t;
}

const std::vector<Target>& targets()
{
    using A = CsvAction;
    // "妮称:" with that character, as the program has always labelled nicknames from
    // these files (the address book's own nickname label is "昵称:").
    static const std::vector<Target> table = {
        target({"名"}, A::NameAppend),
        target({"姓"}, A::NamePrepend),
        target({"姓名"}, A::Column, book::kColName),
        target({"昵称"}, A::Remark, 0, "妮称:"),
        target({"电子邮件地址"}, A::Column, book::kColEmail),
        target({"住宅所在街道", "家庭所在街道"}, A::AddressAppend),
        target({"住宅所在城市", "家庭所在市"}, A::AddressPrepend),
        target({"住宅所在地的邮政编码", "家庭所在地邮政编码"}, A::Column, book::kColPostcode),
        target({"住宅所在省/自治区", "家庭所在省"}, A::AddressPrepend),
        target({"住宅所在国家/地区", "家庭所在国家"}, A::AddressPrepend),
        target({"住宅电话", "家庭电话1"}, A::Column, book::kColHome),
        target({"移动电话", "手机"}, A::Column, book::kColMobile),
        target({"个人网页", "个人主页"}, A::Column, book::kColHomePage),
        target({"公司所在城市", "公司所在市"}, A::Remark, 0, "公司所在城市:"),
        target({"公司所在地的邮政编码", "公司所在地邮政编码"}, A::Remark, 0, "公司所在地的邮政编码:"),
        target({"公司所在省/自治区", "公司所在省"}, A::Remark, 0, "公司所在省/自治区:"),
        target({"业务网页"}, A::Remark, 0, "业务网页:"),
        target({"业务电话"}, A::Column, book::kColOffice),
        target({"业务传真"}, A::Remark, 0, "业务传真:"),
        target({"寻呼机"}, A::Remark, 0, "寻呼机:"),
        target({"公司"}, A::Column, book::kColEmployer),
        target({"职务"}, A::Remark, 0, "职务:"),
        target({"部门"}, A::Remark, 0, "部门:"),
        target({"办公地点"}, A::Remark, 0, "办公地点:"),
        target({"附注"}, A::Note),
    };
    return table;
}

int targetOfTitle(std::string_view title)
{
    const auto& table = targets();
    for (std::size_t t = 0; t < table.size(); ++t)
        for (const auto& candidate : table[t].titles)
            if (candidate == title)
                return static_cast<int>(t);
    return -1;
}

// Calls each(field) for the fields of a line split at every comma; each returns false
// to stop early.
template <typename Each>
void forEachField(std::string_view line, Each&& each)
{
    std::size_t start = 0;
    for (;;) {
        const void* comma = std::memchr(line.data() + start, ',', line.size() - start);
        const std::size_t end = comma ? static_cast<std::size_t>(static_cast<const char*>(comma) - line.data())
                                      : line.size();
        if (!each(line.substr(start, end - start)) || !comma)
            return;
        start = end + 1;
    }
}

} // namespace

CsvHeader::CsvHeader(std::string_view headerLine)
{
    // A later field whose title has the same target takes the target over.
    std::vector<int> fieldOfTarget(targets().size(), -1);
    int count = 0;
    forEachField(headerLine, [&](std::string_view title) {
        const int t = targetOfTitle(title);
        if (t >= 0)
            fieldOfTarget[static_cast<std::size_t>(t)] = count;
        ++count;
        return true;
    });
    for (std::size_t t = 0; t < fieldOfTarget.size(); ++t) {
        const int field = fieldOfTarget[t];
        if (field < 0)
            continue;
        if (static_cast<int>(targetOfField_.size()) <= field)
            targetOfField_.resize(static_cast<std::size_t>(field) + 1, -1);
        targetOfField_[static_cast<std::size_t>(field)] = static_cast<int>(t);
        const Target& target = targets()[t];
        hasName_ = hasName_ || (target.action == CsvAction::Column && target.column == book::kColName);
    }
}

void CsvHeader::writeRow(std::string_view line, ImportRows& rows)
{
    name_.clear();
    address_.clear();
    remark_.clear();
    direct_.fill({});
    const auto& table = targets();
    std::size_t field = 0;
    // Fields past the last one with a title are never looked at.
    forEachField(line, [&](std::string_view value) {
        if (field >= targetOfField_.size())
            return false;
        const int t = targetOfField_[field++];
        if (t < 0)
            return true;
        const Target& target = table[static_cast<std::size_t>(t)];
        if (target.action == CsvAction::Column) {
            direct_[static_cast<std::size_t>(target.column)] = value;
            return true;
        }
        if (value.empty())
            return true;
        switch (target.action) {
        case CsvAction::NameAppend:
            name_.append(value);
            break;
        case CsvAction::NamePrepend:
            name_.insert(0, value);
            break;
        case CsvAction::AddressAppend:
            address_.append(value);
            break;
        case CsvAction::AddressPrepend:
            address_.insert(0, value);
            break;
        case CsvAction::Remark:
            remark_.append(target.label).append(value) += '\t';
            break;
        case CsvAction::Note:
            remark_.append("   ").append(value);
            break;
        case CsvAction::Column:
            break;
        }
        return true;
    });
    // Fields were cut at every comma and the line at its line feed: only a stray CR
    // inside the line is left to replace.
    const bool plain = line.find('\r') == std::string_view::npos;
    for (int c = book::kColName; c < book::kColumnCount; ++c) {
        const std::string_view value = c == book::kColName && !hasName_ ? std::string_view(name_)
                                       : c == book::kColAddress       ? std::string_view(address_)
                                       : c == book::kColRemark        ? std::string_view(remark_)
                                                                      : direct_[static_cast<std::size_t>(c)];
        if (plain)
            rows.plainCell(value);
        else
            rows.cell(value);
    }
    rows.endRow();
}

ImportResult importCsv(book::ContactBook& book, const std::string& path, ImportMode mode,
                       const ImportProgress& progress)
{
    ImportResult result;
    FileBuffer file;
    if (!readSource(book, path, file))
        return result;
    std::string converted;
    const std::string_view text = gbkTextOf(file.view(), converted);
    result.opened = true;

    const auto lineAt = [&](std::size_t from, std::size_t& next) {
        std::size_t end = text.find('\n', from);
        next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos)
            end = text.size();
        // Read as text: a CR LF ending is a line feed.
        if (end > from && text[end - 1] == '\r')
            --end;
        return text.substr(from, end - from);
    };

    std::size_t pos = 0;
    std::optional<CsvHeader> header;
    if (!text.empty())
        header.emplace(lineAt(0, pos));
    if (mode == ImportMode::Replace)
        book.grid().DeleteDataRows();
    // The rows take about the file's bytes: fields without a title are dropped, labels
    // and the twelve commas of each row are added.
    ImportRows rows(book, progress, static_cast<std::int64_t>(text.size()), text.size() + text.size() / 4 + 65536);
    while (header && pos < text.size()) {
        std::size_t next = 0;
        header->writeRow(lineAt(pos, next), rows);
        pos = next;
        if (!rows.reached(static_cast<std::int64_t>(pos)))
            break;
    }
    result.added = rows.finish();
    result.cancelled = rows.cancelled();
    settlePlaceholder(book, mode, result.added);
    return result;
}

} // namespace lv::exchange
