#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// The drug database's outside program: where it is found, and its answer on the clipboard.
namespace kavio::presc {

// The three installations that enable "Vidal": the access program beside this program
// ("accesvidalcd.exe", or "accesvidalcd" without the suffix), the library beside this program
// ("VIDAL32.dll"), and the drug database's own program installed under the program folder
// ("VIDAL/VIDAL CD/Bin/VIDALcd.exe", without the suffix as well). Names without regard to case.
bool vidalAccessProgramPresent();
bool vidalLibraryPresent();
bool vidalCdPresent();
// The access program, as the launcher starts it.
QString vidalAccessProgram();

// Takes the database's answer from the clipboard, only while a request is pending: arm() (for a
// patient) starts the watch, the first answer ends it. A request dropped before its answer came
// (patient change, window closed) is watched on, and its late answer is left on the clipboard and
// reported once as stray.
class VidalWatcher : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Armed, Late };
    explicit VidalWatcher(QObject *parent = nullptr);

    // A new request for the file number: an older answer still on the clipboard is dropped.
    void arm(const QString &fileNumber);
    // The request no longer stands.
    void disarm();
    // One look at the clipboard (the timer's tick).
    void poll();

    State state() const { return m_state; }
    QString fileNumber() const { return m_fileNumber; }
    QTimer *timer() { return &m_timer; }

Q_SIGNALS:
    // The answer's drug lines, for the file number of the request; the clipboard is emptied.
    void answered(const QString &fileNumber, const QStringList &lines);
    // An answer came with no request standing.
    void strayAnswer();

private:
    State m_state = State::Idle;
    QString m_fileNumber;
    QTimer m_timer;
};

} // namespace kavio::presc
