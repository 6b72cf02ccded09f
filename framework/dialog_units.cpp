#include "framework/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

// Faces that dialog templates name but Linux does not have, and the free families drawn to
// stand in for them: Liberation Sans takes the place of the dialog face, Liberation Mono
// has the same metrics as Courier New.
struct FaceStandIn {
    const char* pszFace;
    const char* pszStandIn;
};
constexpr FaceStandIn s_standIns[] = {
    {"MS Sans Serif", "Liberation Sans"},
    {"Courier New", "Liberation Mono"},
};

bool IsInstalled(const QString& strFamily) {
    return QFontDatabase::families().contains(strFamily, Qt::CaseInsensitive);
}

// The face itself where it is installed, else its stand-in where that is, else the face.
QString InstalledFace(const QString& strFace) {
    if (IsInstalled(strFace)) {
        return strFace;
    }
    for (const FaceStandIn& standIn : s_standIns) {
        const QString strStandIn = QString::fromUtf8(standIn.pszStandIn);
        if (strFace.compare(QLatin1String(standIn.pszFace), Qt::CaseInsensitive) == 0 &&
            IsInstalled(strStandIn)) {
            return strStandIn;
        }
    }
    return strFace;
}

}  // namespace

QFont DialogFont(const char* pszFace, int nPointSize) {
    const QString strFace = InstalledFace(QString::fromUtf8(pszFace));
    QFont font;
    // Only a family that is really installed: fontconfig would otherwise answer any name
    // with some substitute of its own choosing, proportional or not.
    if (IsInstalled(strFace)) {
        font = QFont(strFace);
    } else if (strFace.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive)) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    } else {
        font = QGuiApplication::font();
    }
    font.setPointSize(nPointSize);
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average width of the 52 letters. It is kept exact rather than rounded to whole
    // pixels: rounding a stand-in face's 6.4 down to 6 would make every field 6 % narrower
    // than the text it was laid out for, and the longest texts would lose their ends.
    m_nLettersWidth = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    m_nHeight = metrics.height();
}

int CDialogUnits::X(int nUnits) const {
    // nUnits quarters of the average width, that is nUnits * width / (52 * 4), rounded.
    return (nUnits * m_nLettersWidth + LETTERS * 2) / (LETTERS * 4);
}

int CDialogUnits::Y(int nUnits) const {
    return (nUnits * m_nHeight + 4) / 8;
}

QRect CDialogUnits::Rect(int x, int y, int cx, int cy) const {
    return QRect(X(x), Y(y), X(cx), Y(cy));
}

QSize CDialogUnits::Size(int cx, int cy) const {
    return QSize(X(cx), Y(cy));
}
