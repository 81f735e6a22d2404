// Feeds arbitrary bytes to the image decoder. Every input must either be
// refused or give an image whose data the decoder really wrote; the address
// sanitizer reports any read or write outside a buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kiln/platform/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that reading one byte past the input is caught.
    auto* bytes = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (size) {
        std::memcpy(bytes, data, size);
    }
    kiln::Image image;
    if (image.initWithImageData(bytes, static_cast<ssize_t>(size))) {
        // Touch every byte the image claims to hold.
        volatile unsigned char sum = 0;
        for (ssize_t i = 0; i < image.getDataLen(); ++i) {
            sum = static_cast<unsigned char>(sum + image.getData()[i]);
        }
        for (int level = 0; level < image.getNumberOfMipmaps(); ++level) {
            const kiln::Image::MipmapInfo& mipmap = image.getMipmaps()[level];
            if (mipmap.len > 0) {
                sum = static_cast<unsigned char>(sum + mipmap.address[mipmap.len - 1]);
            }
        }
    }
    std::free(bytes);
    return 0;
}
