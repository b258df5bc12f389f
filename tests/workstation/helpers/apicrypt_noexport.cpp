// A library without the encipher export, for the tests.
extern "C" __attribute__((visibility("default"))) int APICcrypter(const char *)
{
    return 0;
}
