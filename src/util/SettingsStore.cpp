/*
 * Keeps the per-user preferences in one QSettings object that lives as long as the store, and
 * writes it out on sync() and in the destructor. The machine-wide "Installs" value works
 * differently: each read or write opens a fresh QSettings on the machine file. Every key is
 * addressed as "section/key", so sections map onto QSettings groups.
 */
#include "util/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace kalvio {

namespace {

QString keyPath(const QString& section, const QString& key)
{
    // QSettings treats "/" as a group separator, so section "Settings" and key "Theme" land under
    // [Settings] as Theme; removeSection relies on this, since removing "Settings" drops the whole
    // group.
    return section + QLatin1Char('/') + key;
}

} // namespace

SettingsStore::SettingsStore(const QString& userFile, const QString& machineFile)
    : m_user(std::make_unique<QSettings>(userFile, QSettings::IniFormat))
    , m_machineFile(machineFile)
{
}

SettingsStore::~SettingsStore()
{
    // Pending changes are written here, but any write error is dropped; callers that need to know
    // call sync().
    m_user->sync();
}

QString SettingsStore::defaultUserFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/Kalvio/Kalvio.conf");
}

QString SettingsStore::defaultMachineFile()
{
    const QString overridden = qEnvironmentVariable("KALVIO_MACHINE_SETTINGS");
    if (!overridden.isEmpty())
        return overridden;
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // The first entry is the user's own folder; the machine-wide ones follow.
    const QString dir = dirs.size() > 1 ? dirs.at(1) : QStringLiteral("/etc/xdg");
    return dir + QStringLiteral("/Kalvio/Kalvio.conf");
}

QString SettingsStore::value(const QString& section, const QString& key) const
{
    const QVariant v = m_user->value(keyPath(section, key));
    if (!v.isValid())
        return {};
    // A hand-edited file may hold a list ("a, b"); read it as the text it was.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void SettingsStore::setValue(const QString& section, const QString& key, const QString& text)
{
    m_user->setValue(keyPath(section, key), text);
}

void SettingsStore::removeSection(const QString& section)
{
    m_user->remove(section);
}

bool SettingsStore::sync()
{
    // The folder is made first so the file can be written in a fresh configuration folder.
    QDir().mkpath(QFileInfo(m_user->fileName()).absolutePath());
    m_user->sync();
    return m_user->status() == QSettings::NoError;
}

std::optional<qint32> SettingsStore::installs() const
{
    if (!QFileInfo::exists(m_machineFile))
        return std::nullopt;
    QSettings machine(m_machineFile, QSettings::IniFormat);
    const QVariant v = machine.value(QStringLiteral("Settings/Installs"));
    bool ok = false;
    // Surrounding spaces are ignored: " 3 " reads as 3, while "three" or an absent value gives
    // nothing.
    const int n = v.toString().trimmed().toInt(&ok);
    if (!v.isValid() || !ok)
        return std::nullopt;
    return n;
}

bool SettingsStore::setInstalls(qint32 value)
{
    // Writing may need rights on the system folder; a failure shows up as false from status().
    QDir().mkpath(QFileInfo(m_machineFile).absolutePath());
    QSettings machine(m_machineFile, QSettings::IniFormat);
    machine.setValue(QStringLiteral("Settings/Installs"), QString::number(value));
    machine.sync();
    return machine.status() == QSettings::NoError;
}

QString SettingsStore::userFile() const
{
    return m_user->fileName();
}

} // namespace kalvio
