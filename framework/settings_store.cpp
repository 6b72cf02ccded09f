/*
 * Reads and writes settings under "section/entry" keys in the user's native QSettings store, which
 * exists only after SetRegistryKey; before that every read gives its default, writes and removals
 * do nothing and Flush reports success. Flush writes the store out and turns a failed status into
 * a message.
 */
#include "framework/settings_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

void CSettingsStore::SetRegistryKey(const QString& strOrganization, const QString& strApplication) {
    m_pSettings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                              strOrganization, strApplication);
}

QString CSettingsStore::Key(const char* pszSection, const char* pszEntry) {
    // Section "Settings" and entry "Width" give "Settings/Width", which QSettings treats as entry
    // Width in group Settings.
    return QString::fromUtf8(pszSection) + QLatin1Char('/') + QString::fromUtf8(pszEntry);
}

int CSettingsStore::GetProfileInt(const char* pszSection, const char* pszEntry,
                                  int nDefault) const {
    const QVariant value = GetProfileValue(pszSection, pszEntry);
    // A missing value or a list gives the default; anything else goes through its text, so " 42 "
    // gives 42 and "4x" the default.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList) {
        return nDefault;
    }
    bool bOk = false;
    const int nValue = value.toString().trimmed().toInt(&bOk);
    return bOk ? nValue : nDefault;
}

QString CSettingsStore::GetProfileString(const char* pszSection, const char* pszEntry,
                                         const QString& strDefault) const {
    const QVariant value = GetProfileValue(pszSection, pszEntry);
    // A value of any type but string gives the default rather than being converted.
    if (!value.isValid() || value.typeId() != QMetaType::QString) {
        return strDefault;
    }
    return value.toString();
}

QVariant CSettingsStore::GetProfileValue(const char* pszSection, const char* pszEntry) const {
    if (m_pSettings == nullptr) {
        return QVariant();
    }
    return m_pSettings->value(Key(pszSection, pszEntry));
}

void CSettingsStore::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) {
    WriteProfileValue(pszSection, pszEntry, nValue);
}

void CSettingsStore::WriteProfileString(const char* pszSection, const char* pszEntry,
                                        const QString& strValue) {
    WriteProfileValue(pszSection, pszEntry, strValue);
}

void CSettingsStore::WriteProfileValue(const char* pszSection, const char* pszEntry,
                                       const QVariant& value) {
    if (m_pSettings != nullptr) {
        m_pSettings->setValue(Key(pszSection, pszEntry), value);
    }
}

void CSettingsStore::RemoveProfileEntry(const char* pszSection, const char* pszEntry) {
    if (m_pSettings != nullptr) {
        m_pSettings->remove(Key(pszSection, pszEntry));
    }
}

// Returns true, leaving strError untouched, when there is no store or the write went through.
bool CSettingsStore::Flush(std::string& strError) {
    if (m_pSettings == nullptr) {
        return true;
    }
    m_pSettings->sync();
    const QSettings::Status status = m_pSettings->status();
    if (status == QSettings::NoError) {
        return true;
    }
    const QByteArray path = QFile::encodeName(m_pSettings->fileName());
    if (status == QSettings::FormatError) {
        // The file was there but held no settings this program can read: whatever it held
        // was read in part or not at all. Writing it anew is what clears that.
        const QSettings reread(m_pSettings->fileName(), QSettings::NativeFormat);
        strError = "the settings file " + path.toStdString() +
                   " could not be parsed, so the settings it held were read in part or not "
                   "at all" +
                   (reread.status() == QSettings::NoError ? "; it now holds this run's settings"
                                                          : "; nothing could be written to it");
        return false;
    }
    // QSettings keeps the reason to itself; opening the file the way it would be written
    // brings the operating system's answer back.
    const int nFile = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const std::string strReason =
        nFile < 0 ? std::strerror(errno) : "the file could not be written";
    if (nFile >= 0) {
        ::close(nFile);
    }
    strError = "the settings were not saved: cannot write the settings file " + path.toStdString() +
               ": " + strReason;
    return false;
}
