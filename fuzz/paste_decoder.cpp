// libFuzzer target for paste and copy. The input chooses an image length (1 to 65536), a
// selection start and a caret, and the rest of it is the clipboard text. The image lives in a
// heap block of exactly its length, so any write past the image is caught by AddressSanitizer.
//
// Paste is compared with a plain decoder written from the rules: the pairs of the text land
// from the selection start on, as many as fit before the image's end; an odd last character is
// ignored; a pair that is not two hexadecimal digits keeps its byte. Then the selection is
// copied and pasted back over itself, which must give the clipboard text of exactly that
// selection and leave the image unchanged.
#include "tests/unit/editor_fixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

void ReferencePaste(std::vector<unsigned char>& image, std::size_t start, const std::string& text) {
    for (std::size_t i = 0; 2 * i + 1 < text.size() && start + i < image.size(); ++i) {
        const int hi = hex_text::DigitValue(static_cast<unsigned char>(text[2 * i]));
        const int lo = hex_text::DigitValue(static_cast<unsigned char>(text[2 * i + 1]));
        if (hi >= 0 && lo >= 0) image[start + i] = static_cast<unsigned char>(hi * 16 + lo);
    }
}

[[noreturn]] void Mismatch(const char* what) {
    std::fprintf(stderr, "paste_decoder: %s\n", what);
    std::abort();
}

std::size_t Word(const std::uint8_t* p) {
    return static_cast<std::size_t>(p[0] | p[1] << 8);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 6) return 0;
    // Mostly small images, where every boundary is met often; now and then one up to 64 KiB.
    const std::size_t word = Word(data);
    const std::size_t length = word >= 0xFF00 ? word + 1 : (word & 0xFF) + 1;
    const std::size_t start = Word(data + 2) % length;
    const std::size_t caret = start + Word(data + 4) % (length - start);
    const std::string text(reinterpret_cast<const char*>(data + 6), size - 6);

    static Editor e; // the document's buffers are large: make them once
    static const std::vector<unsigned char> pattern = [] {
        std::vector<unsigned char> p(65536);
        for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<unsigned char>(i * 31 + 7);
        return p;
    }();
    std::unique_ptr<unsigned char[]> image(new unsigned char[length]);
    std::memcpy(image.get(), pattern.data(), length);
    std::vector<unsigned char> expected(image.get(), image.get() + length);

    e.view.m_pData = image.get();
    e.view.m_nDataLen = static_cast<std::uint32_t>(length);
    e.view.m_nSelStart = static_cast<std::uint32_t>(start);
    e.view.m_nCaret = static_cast<std::uint32_t>(caret);
    e.services.clipboard.text = text;

    e.view.OnEditPaste();
    ReferencePaste(expected, start, text);
    if (std::memcmp(image.get(), expected.data(), length) != 0) Mismatch("paste differs");
    if (e.view.m_nSelStart != start || e.view.m_nCaret != caret) Mismatch("paste moved the caret");

    e.view.OnEditCopy();
    if (!e.services.clipboard.text) Mismatch("copy placed no text");
    const std::string copied = *e.services.clipboard.text;
    if (copied.size() != 2 * (caret - start + 1)) Mismatch("copy has the wrong length");
    e.view.OnEditPaste();
    if (std::memcmp(image.get(), expected.data(), length) != 0) Mismatch("copy and paste back");

    e.view.m_pData = nullptr;
    e.view.m_nDataLen = 0;
    return 0;
}
