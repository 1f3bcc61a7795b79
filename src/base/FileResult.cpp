/*
 * Turns an errno or FileRefusal value into GBK text for the user. systemReason gives a short
 * reason; fileErrorMessage builds a full sentence around the quoted path for common errors and
 * otherwise appends systemReason; reportFileError shows that sentence as a warning.
 */
#include "base/FileResult.h"

#include "base/Gbk.h"
#include "base/Prompt.h"

#include <cerrno>
#include <cstring>

namespace lv {

std::string systemReason(int error)
{
    switch (error) {
    // The negative FileRefusal values must be caught here, since strerror knows only errno values.
    case kNotARegularFile:
        return gbk("不是普通文件");
    case kFileTooLarge:
        return gbk("文件超过 4 GB");
    case ENOSPC:
        return gbk("磁盘空间不足");
    case EDQUOT:
        return gbk("超出了磁盘配额");
    case EFBIG:
        return gbk("文件超出了允许的大小");
    case EROFS:
        return gbk("文件系统是只读的");
    case EACCES:
    case EPERM:
        return gbk("没有权限");
    case EIO:
        return gbk("读写设备时出错");
    case ENOENT:
        return gbk("文件或文件夹不存在");
    case ENOTDIR:
        return gbk("路径中有一部分不是文件夹");
    case EISDIR:
        return gbk("这是一个文件夹");
    case ENAMETOOLONG:
        return gbk("文件名太长");
    case ELOOP:
        return gbk("符号链接层数太多");
    case EMFILE:
    case ENFILE:
        return gbk("打开的文件太多");
    case ENOMEM:
        return gbk("内存不足");
    case EXDEV:
        return gbk("不能跨文件系统替换文件");
    case EBUSY:
    case ETXTBSY:
        return gbk("文件正被占用");
    default:
        // Any other errno uses the system's own text, converted to GBK.
        return toGbk(std::strerror(error));
    }
}

// The path is converted to GBK so the name matches the encoding of the surrounding message.
std::string quotedPath(const std::string& path) { return "\xA1\xB0" + toGbk(path) + "\xA1\xB1"; }

std::string fileErrorMessage(const std::string& path, int error)
{
    const std::string name = quotedPath(path);
    switch (error) {
    case kNotARegularFile:
        return name + gbk("不是普通文件（而是管道、设备之类），不能读取。");
    case kFileTooLarge:
        return gbk("文件") + name + gbk("超过 4 GB，太大了，不能读取。");
    // A missing file and a non-folder part of its path both read as not found.
    case ENOENT:
    case ENOTDIR:
        return gbk("找不到文件") + name + gbk("。");
    case EACCES:
    case EPERM:
        return gbk("拒绝访问文件") + name + gbk("。");
    case EROFS:
        return gbk("文件") + name + gbk("位于只读位置，不能写入。");
    case ENOSPC:
    case EDQUOT:
        return gbk("磁盘已满，不能写入文件") + name + gbk("。");
    case EISDIR:
        return name + gbk("是一个文件夹，不是文件。");
    default:
        // Errors without their own sentence get the short reason after a general message.
        return gbk("访问文件") + name + gbk("时发生意外错误：") + systemReason(error);
    }
}

void reportFileError(Prompt& prompt, const std::string& path, int error)
{
    prompt.message(fileErrorMessage(path, error), "Lorvane", PromptIcon::Warning);
}

} // namespace lv
