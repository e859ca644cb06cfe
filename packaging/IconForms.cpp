// Derives the installed forms of the window icon from its one source, the XPM
// in resources/: a PNG for the desktop icon theme and a .ico for the Windows
// program file. The build compiles it for the machine it runs on, also when
// it cross-builds the Windows program, so it uses nothing but the standard
// library. The derived files are never kept by hand.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

#include "naslednik.xpm"

// One pixel, straight (not premultiplied) alpha.
struct Rgba
{
    std::uint8_t r, g, b, a;
};

struct Image
{
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // rows top to bottom

    const Rgba &at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

bool parseColour(const std::string &value, Rgba &out)
{
    if (value == "None" || value == "none") {
        out = {0, 0, 0, 0};
        return true;
    }
    if (value.size() != 7 || value[0] != '#')
        return false;
    const unsigned long v = std::stoul(value.substr(1), nullptr, 16);
    out = {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
           static_cast<std::uint8_t>(v), 0xFF};
    return true;
}

// Reads the XPM 3 picture compiled in above: a values line, one line per
// colour ("<chars> c <colour>"), then the pixel rows.
bool readXpm(const char *const *xpm, Image &image, std::string &error)
{
    int colours = 0;
    int cpp = 0;
    std::istringstream values(xpm[0]);
    if (!(values >> image.width >> image.height >> colours >> cpp) || image.width <= 0 ||
        image.height <= 0 || colours <= 0 || cpp <= 0) {
        error = "bad values line";
        return false;
    }
    std::map<std::string, Rgba> table;
    for (int i = 1; i <= colours; ++i) {
        const std::string line = xpm[i];
        const std::string key = line.substr(0, static_cast<std::size_t>(cpp));
        std::istringstream rest(line.substr(static_cast<std::size_t>(cpp)));
        std::string kind;
        std::string value;
        Rgba colour{};
        if (!(rest >> kind >> value) || kind != "c" || !parseColour(value, colour)) {
            error = "unsupported colour line: " + line;
            return false;
        }
        table[key] = colour;
    }
    for (int y = 0; y < image.height; ++y) {
        const std::string row = xpm[1 + colours + y];
        if (row.size() < static_cast<std::size_t>(image.width * cpp)) {
            error = "short pixel row " + std::to_string(y);
            return false;
        }
        for (int x = 0; x < image.width; ++x) {
            const auto found = table.find(
                row.substr(static_cast<std::size_t>(x * cpp), static_cast<std::size_t>(cpp)));
            if (found == table.end()) {
                error = "unknown colour in row " + std::to_string(y);
                return false;
            }
            image.pixels.push_back(found->second);
        }
    }
    return true;
}

class Bytes
{
public:
    void u8(std::uint32_t v) { m_data.push_back(static_cast<char>(v & 0xFF)); }
    void le16(std::uint32_t v)
    {
        u8(v);
        u8(v >> 8);
    }
    void le32(std::uint32_t v)
    {
        le16(v);
        le16(v >> 16);
    }
    void be32(std::uint32_t v)
    {
        u8(v >> 24);
        u8(v >> 16);
        u8(v >> 8);
        u8(v);
    }
    void append(const std::string &s) { m_data += s; }
    const std::string &data() const { return m_data; }

private:
    std::string m_data;
};

std::uint32_t crc32(const std::string &data)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : data) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::uint32_t adler32(const std::string &data)
{
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (unsigned char c : data) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

void pngChunk(Bytes &out, const char *type, const std::string &body)
{
    out.be32(static_cast<std::uint32_t>(body.size()));
    const std::string typed = std::string(type, 4) + body;
    out.append(typed);
    out.be32(crc32(typed));
}

// An RGBA PNG whose pixel data is deflate's stored blocks: a 32 x 32 icon
// gains nothing worth a compressor from compression.
std::string png(const Image &image)
{
    std::string raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < image.width; ++x) {
            const Rgba &p = image.at(x, y);
            raw += {static_cast<char>(p.r), static_cast<char>(p.g), static_cast<char>(p.b),
                    static_cast<char>(p.a)};
        }
    }
    Bytes zlib;
    zlib.u8(0x78);
    zlib.u8(0x01);
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        zlib.u8(at + n == raw.size() ? 1 : 0);
        zlib.le16(static_cast<std::uint32_t>(n));
        zlib.le16(static_cast<std::uint32_t>(~n & 0xFFFF));
        zlib.append(raw.substr(at, n));
    }
    zlib.be32(adler32(raw));

    Bytes header;
    header.be32(static_cast<std::uint32_t>(image.width));
    header.be32(static_cast<std::uint32_t>(image.height));
    header.u8(8); // bits per channel
    header.u8(6); // RGBA
    header.u8(0);
    header.u8(0);
    header.u8(0);

    Bytes out;
    out.append("\x89PNG\r\n\x1a\n");
    pngChunk(out, "IHDR", header.data());
    pngChunk(out, "IDAT", zlib.data());
    pngChunk(out, "IEND", {});
    return out.data();
}

// One 32-bit image in an icon directory: a bitmap header of twice the height,
// the BGRA rows bottom up, then the 1-bit transparency mask, rows padded to
// four bytes.
std::string ico(const Image &image)
{
    const auto w = static_cast<std::uint32_t>(image.width);
    const auto h = static_cast<std::uint32_t>(image.height);
    const std::uint32_t maskStride = ((w + 31) / 32) * 4;
    const std::uint32_t size = 40 + w * h * 4 + maskStride * h;

    Bytes out;
    out.le16(0);
    out.le16(1); // icon
    out.le16(1); // one image
    out.u8(w >= 256 ? 0 : w);
    out.u8(h >= 256 ? 0 : h);
    out.u8(0); // not a palette image
    out.u8(0);
    out.le16(1);  // planes
    out.le16(32); // bits per pixel
    out.le32(size);
    out.le32(22); // after this directory

    out.le32(40);
    out.le32(w);
    out.le32(h * 2);
    out.le16(1);
    out.le16(32);
    out.le32(0); // BI_RGB
    out.le32(w * h * 4 + maskStride * h);
    out.le32(0);
    out.le32(0);
    out.le32(0);
    out.le32(0);
    for (int y = image.height - 1; y >= 0; --y)
        for (int x = 0; x < image.width; ++x) {
            const Rgba &p = image.at(x, y);
            out.u8(p.b);
            out.u8(p.g);
            out.u8(p.r);
            out.u8(p.a);
        }
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskStride, 0);
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y).a == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        for (std::uint8_t b : row)
            out.u8(b);
    }
    return out.data();
}

bool write(const char *path, const std::string &data)
{
    std::ofstream file(path, std::ios::binary);
    file.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(file.flush());
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::cerr << "usage: iconforms OUT.png OUT.ico\n";
        return 2;
    }
    Image image;
    std::string error;
    if (!readXpm(naslednik_xpm, image, error)) {
        std::cerr << "iconforms: naslednik.xpm: " << error << '\n';
        return 1;
    }
    for (const auto &[path, data] :
         {std::pair{argv[1], png(image)}, std::pair{argv[2], ico(image)}}) {
        if (!write(path, data)) {
            std::cerr << "iconforms: cannot write " << path << '\n';
            return 1;
        }
    }
    return 0;
}
