#include "tools/JpegWriter.h"

#include "base/AtomicFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace lv::tools {

namespace {

// The library's standard error manager, with its fatal exit turned into a jump back to
// the writer and every message handed to the sink.
struct ErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf back;
    const JpegMessageSink* sink;
    std::string* error;
};

ErrorManager& managerOf(j_common_ptr cinfo) { return *reinterpret_cast<ErrorManager*>(cinfo->err); }

void showMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    const ErrorManager& m = managerOf(cinfo);
    if (*m.sink)
        (*m.sink)(text);
}

[[noreturn]] void leaveOnError(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ErrorManager& m = managerOf(cinfo);
    *m.error = text;
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(m.back, 1);
}

// Compresses the image into a buffer the library allocates (*out, *outSize). Only plain
// values live in this frame, so the jump from a fatal error skips no destructor.
void compress(const DibImage& image, const DibHeader& header, int quality, ErrorManager& errors, unsigned char** out,
              unsigned long* outSize)
{
    jpeg_compress_struct cinfo;
    cinfo.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = leaveOnError;
    errors.standard.output_message = showMessage;
    if (setjmp(errors.back)) {
        jpeg_destroy_compress(&cinfo);
        return;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = static_cast<JDIMENSION>(header.width);
    cinfo.image_height = static_cast<JDIMENSION>(header.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const JDIMENSION rowBytes = 3 * cinfo.image_width;
    JSAMPARRAY rows = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes,
                                                 cinfo.image_height);
    // Rows that cannot be made end the picture unfinished rather than let the library
    // complain of missing rows: the conversion's own message is the one that counts.
    if (dibToRgbRows(&image, static_cast<int>(rowBytes), rows, *errors.error)) {
        jpeg_write_scanlines(&cinfo, rows, cinfo.image_height);
        jpeg_finish_compress(&cinfo);
    }
    jpeg_destroy_compress(&cinfo);
}

} // namespace

bool writeJpeg(const DibImage* image, int quality, const std::string& path, std::string* error,
               const JpegMessageSink& showMessage)
{
    if (quality < 0 || quality > 100 || !image || !error || path.empty()) {
        if (error)
            *error = "Invalid input data";
        return false;
    }
    error->clear();
    const std::optional<DibHeader> header = readDibHeader(*image);
    if (!header || header->width <= 0 || header->height <= 0) {
        *error = "Invalid input data";
        return false;
    }
    AtomicFile file(path);
    if (!file.open().ok()) {
        *error = "Cannot open " + path;
        return false;
    }
    ErrorManager errors{};
    errors.sink = &showMessage;
    errors.error = error;
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    compress(*image, *header, quality, errors, &bytes, &size);
    if (error->empty()) {
        file.write({reinterpret_cast<const char*>(bytes), size});
        if (!file.commit().ok())
            *error = "Cannot write " + path;
    }
    std::free(bytes);
    return error->empty();
}

} // namespace lv::tools
