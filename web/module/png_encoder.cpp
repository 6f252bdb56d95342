/*
 * Builds PNG bytes in memory from RGBA pixels, either as one still image or as an animation
 * delivered in pieces. The still path turns pixels into filtered rows, wraps them in an
 * uncompressed zlib stream and frames that as chunks. For an animation, the caller joins the
 * start, the frames in rising order from 0 and the end; each frame takes a finished zlib stream,
 * which the caller can make by compressing the rows from PngRows. Alpha is dropped on both paths.
 */
#include "png_encoder.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace velmora {

namespace {

// The stored blocks' limit: a 16-bit length.
constexpr std::size_t kStoredBlockBytes = 65535;

// Each entry is the CRC of one byte value worked through eight shifts, so Crc32 can take a whole
// byte per step. The polynomial is bit-reversed because the low bit is handled first.
std::array<std::uint32_t, 256> MakeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

std::uint32_t Crc32(const std::uint8_t* Bytes, std::size_t Count) {
    // Built on the first call and shared by later ones.
    static const std::array<std::uint32_t, 256> table = MakeCrcTable();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < Count; ++i) c = table[(c ^ Bytes[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Most significant byte first, as PNG integers and the zlib checksum need: 258 becomes 0, 0, 1, 2.
void PutU32(std::vector<std::uint8_t>& Out, std::uint32_t V) {
    for (int shift = 24; shift >= 0; shift -= 8) Out.push_back(static_cast<std::uint8_t>(V >> shift));
}

void PutChunk(std::vector<std::uint8_t>& Out, std::string_view Type, const std::vector<std::uint8_t>& Data) {
    PutU32(Out, static_cast<std::uint32_t>(Data.size()));
    // Taken after the length is written, because the CRC covers the type and data but not the
    // length.
    const std::size_t start = Out.size();
    Out.insert(Out.end(), Type.begin(), Type.end());
    Out.insert(Out.end(), Data.begin(), Data.end());
    PutU32(Out, Crc32(Out.data() + start, Out.size() - start));
}

// The rows as PNG wants them before compression: a filter byte (0, none)
// and then red, green, blue of each pixel.
std::vector<std::uint8_t> RawRows(const std::uint8_t* Rgba, int Width, int Height) {
    std::vector<std::uint8_t> raw;
    // Widening before multiplying keeps the product out of int range limits. A 2 by 2 image needs
    // 2 * (1 + 6) = 14 bytes.
    raw.reserve(static_cast<std::size_t>(Height) * (1 + 3 * static_cast<std::size_t>(Width)));
    for (int y = 0; y < Height; ++y) {
        raw.push_back(0);
        const std::uint8_t* p = Rgba + static_cast<std::size_t>(y) * Width * 4;
        // Steps four bytes but copies three, which leaves alpha behind.
        for (int x = 0; x < Width; ++x, p += 4) raw.insert(raw.end(), p, p + 3);
    }
    return raw;
}

// A zlib stream of stored deflate blocks.
std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& Raw) {
    std::vector<std::uint8_t> z = {0x78, 0x01};  // deflate, 32 KB window; 0x7801 % 31 == 0
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets the final block a deflate stream must
    // have. 70000 bytes become blocks of 65535 and 4465, only the second marked last.
    do {
        const std::size_t n = std::min(kStoredBlockBytes, Raw.size() - at);
        const bool last = at + n == Raw.size();
        z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00
        // The length and its complement go low byte first, unlike the checksum: 4465 is written 71
        // 11, then 8E EE in hex.
        z.push_back(static_cast<std::uint8_t>(n & 0xFF));
        z.push_back(static_cast<std::uint8_t>(n >> 8));
        z.push_back(static_cast<std::uint8_t>(~n & 0xFF));
        z.push_back(static_cast<std::uint8_t>((~n >> 8) & 0xFF));
        z.insert(z.end(), Raw.begin() + static_cast<std::ptrdiff_t>(at),
                 Raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
    } while (at < Raw.size());
    // Adler-32 of the uncompressed bytes, not of the block headers. Reducing at each step keeps
    // both sums below 65521, so they fit 16 bits each.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : Raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutU32(z, (b << 16) | a);
    return z;
}

// The signature and IHDR.
std::vector<std::uint8_t> PngHead(int Width, int Height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(Width));
    PutU32(header, static_cast<std::uint32_t>(Height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter method, no interlace
    PutChunk(png, "IHDR", header);
    return png;
}

}  // namespace

std::vector<std::uint8_t> PngRows(const std::uint8_t* Rgba, int Width, int Height) {
    return RawRows(Rgba, Width, Height);
}

// Frames must equal the number of frames appended later, since the count is written before any of
// them.
std::vector<std::uint8_t> ApngStart(int Width, int Height, int Frames) {
    std::vector<std::uint8_t> png = PngHead(Width, Height);
    std::vector<std::uint8_t> control;
    PutU32(control, static_cast<std::uint32_t>(Frames));
    PutU32(control, 0);  // played for ever
    PutChunk(png, "acTL", control);
    return png;
}

std::vector<std::uint8_t> ApngFrame(int F, int Width, int Height, int DelayMs, const std::vector<std::uint8_t>& Zlib) {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> control;
    // Control and data chunks share one sequence without gaps. Frame 0 uses only 0, as IDAT
    // carries no number; frame 1 uses 1 and 2, frame 2 uses 3 and 4.
    PutU32(control, static_cast<std::uint32_t>(F == 0 ? 0 : 2 * F - 1));
    PutU32(control, static_cast<std::uint32_t>(Width));
    PutU32(control, static_cast<std::uint32_t>(Height));
    PutU32(control, 0);  // x offset
    PutU32(control, 0);  // y offset
    // The field has 16 bits, so 65535 ms is the longest delay it can hold.
    const auto delay = static_cast<std::uint16_t>(DelayMs);
    control.insert(control.end(), {static_cast<std::uint8_t>(delay >> 8), static_cast<std::uint8_t>(delay & 0xFF),
                                   0x03, 0xE8,  // per 1000: milliseconds
                                   0, 0});      // no disposal, no blending
    PutChunk(out, "fcTL", control);
    // Keeping the first frame in IDAT lets decoders that ignore animation chunks show it as a
    // still image.
    if (F == 0) {
        PutChunk(out, "IDAT", Zlib);
    } else {
        std::vector<std::uint8_t> data;
        data.reserve(4 + Zlib.size());
        PutU32(data, static_cast<std::uint32_t>(2 * F));
        data.insert(data.end(), Zlib.begin(), Zlib.end());
        PutChunk(out, "fdAT", data);
    }
    return out;
}

std::vector<std::uint8_t> ApngEnd() {
    std::vector<std::uint8_t> out;
    PutChunk(out, "IEND", {});
    return out;
}

std::vector<std::uint8_t> EncodeStoredPng(const std::uint8_t* Rgba, int Width, int Height) {
    std::vector<std::uint8_t> png = PngHead(Width, Height);
    PutChunk(png, "IDAT", StoredZlib(RawRows(Rgba, Width, Height)));
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace velmora
