// Unlocking a program: the right password typed in the start-up lock and OK pressed, checked
// against a stored hash of the default strength, until the dialog has closed on its match; beside
// it, the bare OpenSSL derivation of the same key from the same password, salt and count.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include "shared/password.h"
#include "shared/password_hash.h"

namespace {

const QString kPassword = QStringLiteral("Rétine-2012 ok");
const QByteArray kSalt = QByteArrayLiteral("0123456789abcdef");

QString storedHash()
{
    static const QString stored = lockpassword::hashPassword(kPassword, kSalt, lockpassword::kDefaultIterations);
    return stored;
}

void Lock_Unlock(benchmark::State &state)
{
    const QString stored = storedHash();
    const QString cipher = lockpassword::kDefaultCipherKey;
    Tmotdepasse dialog(lockpassword::Program::Workstation);
    dialog.setCheckLayout([stored, cipher](const QString &typed) { return lockpassword::verify(stored, cipher, typed); });
    for (auto _ : state) {
        state.PauseTiming();
        dialog.show();
        QApplication::processEvents();
        dialog.Edit2->setText(kPassword);
        state.ResumeTiming();
        dialog.Button1->click();
        state.PauseTiming();
        if (!dialog.confirmed() || dialog.isVisible()) {
            state.SkipWithError("the dialog did not close on the right password");
            break;
        }
        state.ResumeTiming();
    }
}

void Bare_Pbkdf2(benchmark::State &state)
{
    const QByteArray password = kPassword.toUtf8();
    unsigned char key[32];
    for (auto _ : state) {
        if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()),
                              reinterpret_cast<const unsigned char *>(kSalt.constData()), int(kSalt.size()),
                              lockpassword::kDefaultIterations, EVP_sha256(), sizeof key, key)
            != 1) {
            state.SkipWithError("PKCS5_PBKDF2_HMAC failed");
            break;
        }
        benchmark::DoNotOptimize(key);
    }
    // The stored value holds the same key.
    if (QByteArray(reinterpret_cast<const char *>(key), sizeof key).toBase64(QByteArray::OmitTrailingEquals)
        != storedHash().section(u'$', 5, 5).toLatin1())
        state.SkipWithError("the bare key differs from the stored one");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("Lock/Unlock", Lock_Unlock)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Bare/Pbkdf2", Bare_Pbkdf2)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
