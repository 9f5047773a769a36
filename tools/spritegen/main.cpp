// spritegen pic SOURCE OUTPUT.pic     pixel-art source -> sprite file
// spritegen sheet OUTPUT.png PIC...   contact sheet of the sixteen sprite files
// spritegen icon OUTPUT.png SIZE PIC  the sprite as a square icon
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/machine/ega.hpp"
#include "tools/spritegen/art_source.hpp"
#include "tools/spritegen/contact_sheet.hpp"
#include "tools/spritegen/icon.hpp"
#include "tools/spritegen/pic_file.hpp"

namespace {

using namespace keluma::spritegen;
namespace fs = std::filesystem;

// Binary mode keeps line-end translation away from the bytes.
std::vector<std::uint8_t> read_bytes(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()),
                 static_cast<std::streamsize>(bytes.size()));
    // Written bytes may still sit in the buffer, so flush brings a full disk to light here; a
    // failed open shows here too, because the stream stays in its failed state.
    if (!stream.flush()) throw std::runtime_error("cannot write " + file.string());
}

// Each mode tests the argument count before args[0], so an empty list reaches the usage text.
// Wrong usage returns 2; errors leave as exceptions, which main turns into 1.
int run(const std::vector<std::string>& args) {
    if (args.size() == 3 && args[0] == "pic") {
        // The arguments are evaluated before write_bytes truncates the output, so a malformed
        // source leaves an existing file as it was.
        write_bytes(args[2], encode_pic(read_art_source(args[1]), keluma::DEFAULT_PALETTE));
        return 0;
    }
    if (args.size() >= 2 && args[0] == "sheet") {
        std::vector<NamedPic> sprites;
        for (std::size_t i = 2; i < args.size(); ++i) {
            const fs::path file = args[i];
            // The order on the command line decides the sprite numbers by which the scenes pick
            // their images; write_contact_sheet checks the count.
            sprites.push_back({file.filename().string(), decode_pic(read_bytes(file), args[i])});
        }
        write_contact_sheet(sprites, args[1]);
        return 0;
    }
    if (args.size() == 4 && args[0] == "icon") {
        // std::stoi throws on text that is no number, and that exception too ends in main's
        // handler.
        write_icon(decode_pic(read_bytes(args[3]), args[3]), std::stoi(args[2]), args[1]);
        return 0;
    }
    std::fputs(
        "usage: spritegen pic SOURCE OUTPUT.pic\n"
        "       spritegen sheet OUTPUT.png PIC...\n"
        "       spritegen icon OUTPUT.png SIZE PIC\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "spritegen: %s\n", error.what());
        return 1;
    }
}
