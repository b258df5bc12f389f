// Stand-ins for an outside encipher library that goes wrong during its call, for the tests; the same
// export as the working stand-in. Built three times:
// - STANDIN_ABORTS: writes the start of an enciphered file in the folder it is given, as a library
//   that crashes half-way would leave it, then calls abort();
// - STANDIN_HANGS: starts a child process that never ends either (its pid in the file "enfant" of
//   the key folder), then never returns.
// - STANDIN_DETACHES: starts a process that leaves the call's process group and session (setsid)
//   and whose parent then ends, as a daemon does; it never ends (its pid in "enfant" of the key
//   folder). Then the call writes "<input>.api" (one line, "-----DETACHE-----") and returns, or
//   never returns with the identifier "detache-attend".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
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
#elif defined(STANDIN_DETACHES)
    const std::string mark = std::string(folder) + "clefs/enfant";
    const pid_t middle = ::fork();
    if (middle == 0) {
        ::setsid();
        const pid_t daemon = ::fork();
        if (daemon == 0) {
            for (;;)
                ::pause();
        }
        if (std::FILE *out = std::fopen((mark + ".tmp").c_str(), "wb")) {
            std::fprintf(out, "%d\n", int(daemon));
            std::fclose(out);
            std::rename((mark + ".tmp").c_str(), mark.c_str());
        }
        ::_exit(0);
    }
    ::waitpid(middle, nullptr, 0);
    if (std::strcmp(identifier, "detache-attend") == 0) {
        for (;;)
            ::pause();
    }
    if (std::FILE *out = std::fopen((std::string(input) + ".api").c_str(), "wb")) {
        std::fputs("-----DETACHE-----\r\n", out);
        std::fclose(out);
    }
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
