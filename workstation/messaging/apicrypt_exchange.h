#pragma once
#include <QObject>
#include <QStringList>
#include <memory>

#include "platform/system/helperprogram.h"

class QLockFile;
class QTemporaryDir;
class QTimer;

// The exchange with the outside encipher library: the plain report is handed over as a file,
// the library is called, and the enciphered file it writes is read back, whether it writes it
// beside the plain file or in the folder it is given (the program folder). The call is made by the
// helper program kavio_apicrypt, waited for while the windows keep answering: a library that
// crashes, hangs past the time limit or is cancelled ends the exchange with a message, and nothing
// of it is read.
//
// The program folder may be shared by every workstation of the practice (one installation on a
// share): what a library writes there is everyone's. So one exchange at a time calls the library
// and reads its output: it holds the lock file cryptage.verrou in the program folder from just
// before the call until the enciphered file written there is read and removed. An exchange whose
// turn has not come waits for it, telling so (waiting()), and can be cancelled meanwhile; when
// the lock stays taken longer than any call may last, it gives up with a message. A file found
// beside the program once the lock is taken is what an exchange that ended without reading it
// left: it is removed before the call. Nothing else ever removes a file of another exchange.
class ApicryptExchange : public QObject {
    Q_OBJECT
public:
    explicit ApicryptExchange(QObject *parent = nullptr);
    ~ApicryptExchange() override;

    // The library beside the program ("dllapi.dll" with this system's suffix) and its export.
    static QString libraryPath();
    static const char *const kExport;
    // The helper program that makes the call (beside the programs).
    static const char *const kHelper;

    // Drops any earlier exchange, saves the lines as cryptage.txt in a folder of its own that
    // only this user can enter, and starts the call timer. False after a message when the file
    // cannot be written.
    bool start(const QStringList &lines);
    // Stops both timers and the call, without a message, and deletes the exchange files and
    // their folder.
    void reset();
    bool isRunning() const;
    // Whether the library's call is under way or waits for its turn; cancelCall() stops it, and
    // the exchange ends with its message.
    bool isCalling() const;
    bool isWaitingForTurn() const { return m_waitingSince >= 0; }
    void cancelCall();
    // At start: removes the exchange folders of this user's in `folder` (the temporary folder)
    // that a workstation which is no longer running left behind. Returns how many went.
    static int removeLeftovers(const QString &folder);
    // The plain file handed to the library; its enciphered file is the same name + ".api".
    QString inputPath() const;
    // The enciphered file as a library writes it in the folder it is given.
    static QString programOutputPath();
    // The lock file of the exchanges in the program folder.
    static QString lockPath();
    // The longest an exchange waits for its turn: twice the longest a call may take.
    static int turnWaitLimitMs();
    // The largest enciphered text taken (a report is far smaller).
    static constexpr qint64 kMaxOutputSize = 1024 * 1024;

    QTimer *Timer1 = nullptr; // waits for the enciphered file
    QTimer *Timer2 = nullptr; // makes the call

Q_SIGNALS:
    // The enciphered file was read; the exchange files are gone.
    void enciphered(const QStringList &lines);
    // The call waits for another workstation's exchange to end (true), or no longer waits.
    void waiting(bool on);

private:
    void Timer2Timer();
    void Timer1Timer();
    void abandon(const QString &message);
    void callEnded(platform::HelperRun::End end, int exitCode, const QByteArray &output);
    QString newOutput() const;
    // Takes the lock of the program folder for the call; false while another exchange holds it
    // (or after the exchange was abandoned with a message).
    bool takeTurn();
    void stopWaiting();
    void releaseTurn();

    std::unique_ptr<QTemporaryDir> m_folder;
    platform::HelperRun *m_call = nullptr;
    std::unique_ptr<QLockFile> m_turn; // held from the call until its output is read
    qint64 m_waitingSince = -1;        // when the wait for the turn began (ms), -1 when not waiting
    bool m_called = false;
    qint64 m_lastSize = -1;
    qint64 m_lastModified = -1;
};
