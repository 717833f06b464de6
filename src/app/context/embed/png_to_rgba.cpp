// Build tool: decodes a PNG into straight RGBA and writes it as a C++ array definition.
// Usage: png_to_rgba <in.png> <out.cpp> <width> <height>
// Fails (exit 1, one line on stderr) when the image cannot be read or has another size.

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: png_to_rgba <in.png> <out.cpp> <width> <height>\n");
        return 1;
    }
    const unsigned want_w = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    const unsigned want_h = static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10));
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "png_to_rgba: %s: %s\n", argv[1], image.message);
        return 1;
    }
    if (image.width != want_w || image.height != want_h) {
        std::fprintf(stderr, "png_to_rgba: %s is %ux%u, expected %ux%u\n", argv[1], image.width, image.height, want_w,
                     want_h);
        png_image_free(&image);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "png_to_rgba: %s: %s\n", argv[1], image.message);
        png_image_free(&image);
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out << "// Generated from " << argv[1] << " by png_to_rgba; do not edit.\n"
        << "#include \"app/context/window_icon_pixels.hpp\"\n\n"
        << "namespace quillomore::app {\n\n"
        << "const std::array<std::uint8_t, 32 * 32 * 4> kWindowIconRgba = {";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i % 16 == 0) out << "\n   ";
        out << ' ' << static_cast<unsigned>(pixels[i]) << ',';
    }
    out << "\n};\n\n}  // namespace quillomore::app\n";
    return out ? 0 : 1;
}
