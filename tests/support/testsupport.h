#pragma once
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "platform/store/engine.h"
#include "tools/installer.h"

namespace testing_kavio {

// A practice made by the installation tool in a temporary folder, with the engine pointed at it.
class Practice {
public:
    explicit Practice(install::Options options = {});
    ~Practice();
    QString folder() const { return m_dir.path(); }
    QString aliasesFile() const;
    QString kavioFile() const;
    QString agendaFile() const;

private:
    QTemporaryDir m_dir;
};

// Folder of the helper programs the tests start.
QString helperPath(const QString &name);

} // namespace testing_kavio
