/*
 * Checks that a failed Flush of the settings store returns false and explains itself in its string
 * argument. Both tests point the native user-scope settings path at a temporary folder before the
 * store is made, then name the organisation and application with SetRegistryKey, queue one integer
 * and flush. The expected file sits below that path as the organisation folder holding the
 * application's .conf file.
 */
#include "framework/settings_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "tests/support/qt_application.h"

namespace {

TEST(SettingsStoreTest, AFailedWriteNamesTheFileAndTheReason) {
    EnsureQtApplication();
    // A regular file where the settings folder should be: nothing can be created below it.
    QTemporaryDir settingsDir;
    const QString strBlocked = settingsDir.filePath("blocked");
    QFile blocker(strBlocked);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The user path now leads through a plain file, so no folder below it can be created.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, strBlocked);
    CSettingsStore settings;
    settings.SetRegistryKey("Local AppWizard-Generated Applications", "morvex");
    settings.WriteProfileInt("Window size", "Lpt", 1);
    std::string strError;
    EXPECT_FALSE(settings.Flush(strError));
    // encodeName gives the file name in the byte form the message uses, with the organisation
    // folder and application file appended to the blocked path.
    EXPECT_NE(strError.find(QFile::encodeName(strBlocked).toStdString() +
                            "/Local AppWizard-Generated Applications/morvex.conf"),
              std::string::npos)
        << strError;
    // The reason is the system's own error text for a path component that is a file.
    EXPECT_NE(strError.find("Not a directory"), std::string::npos) << strError;
}

// A settings file that is no settings file is reported as such, not as one that could not
// be written.
TEST(SettingsStoreTest, AFileThatCannotBeParsedIsReportedAsSuch) {
    EnsureQtApplication();
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    const QString strFile =
        settingsDir.filePath("Local AppWizard-Generated Applications/morvex.conf");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(strFile).path()));
    QFile garbage(strFile);
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // An unclosed section header and an unclosed quote make the file unreadable as settings.
    garbage.write("[Window size\nRect=\"0100\n[[[\n");
    garbage.close();
    CSettingsStore settings;
    settings.SetRegistryKey("Local AppWizard-Generated Applications", "morvex");
    settings.WriteProfileInt("Window size", "Lpt", 1);
    std::string strError;
    EXPECT_FALSE(settings.Flush(strError));
    // The whole message is fixed: it names the file and says this run's settings replaced what
    // could not be read.
    EXPECT_EQ(strError, "the settings file " + QFile::encodeName(strFile).toStdString() +
                            " could not be parsed, so the settings it held were read in part or "
                            "not at all; it now holds this run's settings");
}

}  // namespace
