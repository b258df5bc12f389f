// A stand-in for the outside encipher library, for the tests: the same export, which writes
// "<input>.api" beside the input file with each line turned by ROT13 between two marker lines,
// the identifier and the folder it was given.
#include <cctype>
#include <cstdio>
#include <string>

extern "C" __attribute__((visibility("default"))) int APICcrypter2(const char *input, const char *identifier,
                                                                  const char *folder, const char *a, const char *b,
                                                                  const char *c, int flags)
{
    std::FILE *in = std::fopen(input, "rb");
    if (!in)
        return 1;
    const std::string output = std::string(input) + ".api";
    std::FILE *out = std::fopen(output.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return 2;
    }
    std::fprintf(out, "-----CHIFFRE SUBSTITUT-----\r\nid=%s\r\nclefs=%sclefs\r\nnull=%d%d%d flags=%d\r\n", identifier,
                 folder, a == nullptr, b == nullptr, c == nullptr, flags);
    for (int ch; (ch = std::fgetc(in)) != EOF;) {
        if (std::isalpha(ch) && ch < 128)
            ch = (std::tolower(ch) - 'a' + 13) % 26 + (std::isupper(ch) ? 'A' : 'a');
        std::fputc(ch, out);
    }
    std::fprintf(out, "-----FIN SUBSTITUT-----\r\n");
    std::fclose(in);
    std::fclose(out);
    return 0;
}
