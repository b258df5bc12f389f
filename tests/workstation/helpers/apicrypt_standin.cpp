// A stand-in for the outside encipher library, for the tests: the same export, which writes the
// enciphered file with each line turned by ROT13 between two marker lines, the identifier and the
// folder it was given. Built twice: one writes "<input>.api" beside the input file, the other
// (STANDIN_WRITES_IN_FOLDER) "cryptage.txt.api" in the folder it is given.
// After a call that wrote its output, it leaves the empty file "appel" in the key folder.
// Three identifiers make it misbehave: "sortie-nul" puts NUL bytes in its output, "sortie-20Mo"
// writes 20 MB on one line, "sans-sortie" writes nothing. An identifier "pause-X" makes a call
// that, once its output is whole, leaves the file "pause-X.appel" in the key folder and returns
// only when the file "pause-X.suite" is there: a call that lasts as long as a test needs.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int APICcrypter2(const char *input, const char *identifier,
                                                                  const char *folder, const char *a, const char *b,
                                                                  const char *c, int flags)
{
    if (std::strcmp(identifier, "sans-sortie") == 0)
        return 3;
    std::FILE *in = std::fopen(input, "rb");
    if (!in)
        return 1;
#ifdef STANDIN_WRITES_IN_FOLDER
    const std::string output = std::string(folder) + "cryptage.txt.api";
#else
    const std::string output = std::string(input) + ".api";
#endif
    std::FILE *out = std::fopen(output.c_str(), "wb");
    if (!out) {
        std::fclose(in);
        return 2;
    }
    std::fprintf(out, "-----CHIFFRE SUBSTITUT-----\r\nid=%s\r\nclefs=%sclefs\r\nnull=%d%d%d flags=%d\r\n", identifier,
                 folder, a == nullptr, b == nullptr, c == nullptr, flags);
    if (std::strcmp(identifier, "sortie-nul") == 0)
        std::fwrite("AB\0CD\r\n", 1, 7, out);
    if (std::strcmp(identifier, "sortie-20Mo") == 0)
        for (int i = 0; i < 20 * 1024; ++i)
            std::fprintf(out, "%s", std::string(1024, 'x').c_str());
    for (int ch; (ch = std::fgetc(in)) != EOF;) {
        if (std::isalpha(ch) && ch < 128)
            ch = (std::tolower(ch) - 'a' + 13) % 26 + (std::isupper(ch) ? 'A' : 'a');
        std::fputc(ch, out);
    }
    std::fprintf(out, "-----FIN SUBSTITUT-----\r\n");
    std::fclose(in);
    std::fclose(out);
    // Once the output is whole, a mark in the key folder tells a watcher that the call was made.
    if (std::FILE *mark = std::fopen((std::string(folder) + "clefs/appel").c_str(), "wb"))
        std::fclose(mark);
    if (std::strncmp(identifier, "pause-", 6) == 0) {
        const std::string keys = std::string(folder) + "clefs/" + identifier;
        if (std::FILE *mark = std::fopen((keys + ".appel").c_str(), "wb"))
            std::fclose(mark);
        while (::access((keys + ".suite").c_str(), F_OK) != 0)
            ::usleep(10 * 1000);
    }
    return 0;
}
