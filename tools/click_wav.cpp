// Writes the click the workstation plays on its buttons: a short PCM wave file (mono, 16 bits,
// 22050 Hz, 20 ms of a decaying 2 kHz tone), made here so that no outside sound file is needed.
//
//   click_wav FOLDER   writes FOLDER/clic.wav, unless the folder already holds the click, switched
//                      on (clic.wav) or off (clic1.wav): the user's choice is kept.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kRate = 22050;
constexpr std::uint32_t kSamples = kRate / 50; // 20 ms

void put16(std::vector<char> &out, std::uint16_t v)
{
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}

void put32(std::vector<char> &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

void put(std::vector<char> &out, const char *tag)
{
    out.insert(out.end(), tag, tag + 4);
}

std::vector<char> click()
{
    const std::uint32_t dataBytes = kSamples * 2;
    std::vector<char> out;
    put(out, "RIFF");
    put32(out, 36 + dataBytes);
    put(out, "WAVE");
    put(out, "fmt ");
    put32(out, 16);        // the PCM format chunk
    put16(out, 1);         // PCM
    put16(out, 1);         // mono
    put32(out, kRate);     // samples per second
    put32(out, kRate * 2); // bytes per second
    put16(out, 2);         // bytes per sample frame
    put16(out, 16);        // bits per sample
    put(out, "data");
    put32(out, dataBytes);
    const double pi = std::acos(-1.0);
    for (std::uint32_t i = 0; i < kSamples; ++i) {
        const double t = double(i) / kRate;
        const double v = 0.5 * std::exp(-t * 300.0) * std::sin(2 * pi * 2000.0 * t);
        put16(out, std::uint16_t(std::int16_t(std::lround(v * 32767))));
    }
    return out;
}

std::string lower(std::string s)
{
    for (char &c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The programs find the click's names whatever their case.
bool holdsClick(const fs::path &folder)
{
    std::error_code ec;
    for (const fs::directory_entry &e : fs::directory_iterator(folder, ec)) {
        const std::string name = lower(e.path().filename().string());
        if (name == "clic.wav" || name == "clic1.wav")
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: click_wav FOLDER\n";
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (holdsClick(folder))
        return 0;
    const fs::path target = folder / "clic.wav";
    const fs::path partial = folder / "clic.wav.part";
    const std::vector<char> data = click();
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(data.data(), std::streamsize(data.size()));
        if (!out) {
            std::cerr << "click_wav: cannot write " << partial << '\n';
            return 1;
        }
    }
    fs::rename(partial, target, ec);
    if (ec) {
        std::cerr << "click_wav: cannot write " << target << ": " << ec.message() << '\n';
        return 1;
    }
    return 0;
}
