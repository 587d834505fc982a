// Compares two PNG pictures of the same size, each put onto white: prints the share of
// pixels whose colour differs by more than a threshold (64 of 255 unless a third argument
// gives another) in any channel, and the mean difference, both in per cent. libpng reads
// every kind of PNG into 8-bit RGBA, so a figure of a whole chart (1360 x 11920 pixels)
// is compared in a moment.

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
    unsigned width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool readPng(const char* path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path)) {
        std::printf("%s: %s\n", path, image.message);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) {
        std::printf("%s: %s\n", path, image.message);
        return false;
    }
    return true;
}

// A channel of a pixel put onto white.
int onWhite(const unsigned char* pixel, int channel) {
    const int alpha = pixel[3];
    return (pixel[channel] * alpha + 255 * (255 - alpha)) / 255;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: compare_png FIRST.png SECOND.png [THRESHOLD]\n");
        return 2;
    }
    const int threshold = argc > 3 ? std::atoi(argv[3]) : 64;
    Picture first, second;
    if (!readPng(argv[1], first) || !readPng(argv[2], second)) return 1;
    if (first.width != second.width || first.height != second.height) {
        std::printf("sizes differ: %ux%u and %ux%u\n", first.width, first.height, second.width,
                    second.height);
        return 1;
    }
    const std::size_t pixels = std::size_t{first.width} * first.height;
    std::size_t differing = 0;
    double total = 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        int most = 0;
        for (int channel = 0; channel < 3; ++channel)
            most = std::max(most, std::abs(onWhite(&first.rgba[4 * i], channel) -
                                           onWhite(&second.rgba[4 * i], channel)));
        total += most;
        differing += most > threshold;
    }
    std::printf("%.3f %.3f\n", 100.0 * static_cast<double>(differing) / static_cast<double>(pixels),
                100.0 * total / (static_cast<double>(pixels) * 255));
    return 0;
}
