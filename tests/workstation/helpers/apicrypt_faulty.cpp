// Stand-ins for an outside encipher library that goes wrong during its call, for the tests; the same
// export as the working stand-in. Built twice:
// - STANDIN_ABORTS: writes the start of an enciphered file in the folder it is given, as a library
//   that crashes half-way would leave it, then calls abort();
// - STANDIN_HANGS: starts a child process that never ends either (its pid in the file "enfant" of
//   the key folder), then never returns.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" __attribute__((visibility("default"))) int APICcrypter2(const char *input, const char *identifier,
                                                                  const char *folder, const char *, const char *,
                                                                  const char *, int)
{
#ifdef STANDIN_ABORTS
    if (std::FILE *out = std::fopen((std::string(folder) + "cryptage.txt.api").c_str(), "wb")) {
        std::fputs("-----CHIFFRE SUBSTITUT-----\r\nmoiti", out);
        std::fclose(out);
    }
    std::abort();
#else
    const pid_t child = ::fork();
    if (child == 0) {
        for (;;)
            ::pause();
    }
    if (std::FILE *mark = std::fopen((std::string(folder) + "clefs/enfant").c_str(), "wb")) {
        std::fprintf(mark, "%d\n", int(child));
        std::fclose(mark);
    }
    for (;;)
        ::pause();
#endif
    return 0;
}
