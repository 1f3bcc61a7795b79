/*
 * Builds the save-dialog choice for a card picture and writes the captured card as BMP or JPEG.
 * The dialog's title and filter are GBK, while the default file name is UTF-8.
 */
#include "tools/CardExport.h"

#include "base/Gbk.h"

namespace lv::tools {

FileChoice cardPictureChoice(std::string_view contactName, CardPictureFormat format)
{
    const bool bmp = format == CardPictureFormat::Bmp;
    const std::string extension = bmp ? "bmp" : "jpg";
    FileChoice choice;
    choice.title = gbk("另存为");
    // For JPEG the filter is 图片文件(*.jpg)|*.jpg| in GBK.
    choice.filter = gbk("图片文件(*.") + extension + ")|*." + extension + "|";
    // A file name is a path of the file system, which speaks UTF-8.
    choice.defaultName = "名片_" + toUtf8(contactName) + "." + extension;
    choice.defaultExtension = extension;
    choice.confirmOverwrite = true;
    return choice;
}

bool writeCardPicture(const DibImage* image, const std::string& path, CardPictureFormat format,
                      const JpegMessageSink& showMessage)
{
    // BMP takes no quality and reports through no message sink.
    if (format == CardPictureFormat::Bmp)
        return writeBmp(path, image);
    std::string error;
    return writeJpeg(image, kCardJpegQuality, path, &error, showMessage);
}

} // namespace lv::tools
