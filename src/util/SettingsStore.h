#pragma once

#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace kalvio {

// The per-user preferences: an INI file with the sections "Settings" and "Recent Files", every
// value text. A value never written reads as "". An unreadable or malformed file reads as empty
// and the program goes on with defaults. The machine-wide "Installs" value lives in a separate
// system INI file.
class SettingsStore {
public:
    static constexpr const char* kSettings = "Settings";
    static constexpr const char* kRecentFiles = "Recent Files";

    // userFile: the per-user INI; machineFile: the machine-wide INI holding "Installs".
    SettingsStore(const QString& userFile, const QString& machineFile);
    ~SettingsStore();

    // $XDG_CONFIG_HOME/Kalvio/Kalvio.conf
    static QString defaultUserFile();
    // $KALVIO_MACHINE_SETTINGS, else the first system config folder + /Kalvio/Kalvio.conf
    static QString defaultMachineFile();

    QString value(const QString& section, const QString& key) const;
    QString setting(const QString& key) const { return value(QString::fromLatin1(kSettings), key); }
    void setValue(const QString& section, const QString& key, const QString& text);
    void saveSetting(const QString& key, const QString& text) { setValue(QString::fromLatin1(kSettings), key, text); }
    void removeSection(const QString& section);
    // Writes pending changes to disk; false when the file could not be written.
    bool sync();

    // The machine-wide "Installs" number; nothing when missing or not a number.
    std::optional<qint32> installs() const;
    bool setInstalls(qint32 value);

    QString userFile() const;
    QString machineFile() const { return m_machineFile; }

private:
    std::unique_ptr<QSettings> m_user;
    QString m_machineFile;
};

} // namespace kalvio
