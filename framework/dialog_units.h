#pragma once

// Dialog units: dialog layouts are measured in quarters of the dialog font's average
// character width (x) and eighths of its character height (y), so a layout keeps its
// proportions whatever font the system finds.

#include <QFont>
#include <QRect>
#include <QSize>

// The font a template asks for, or the nearest we have: the face itself where installed;
// otherwise its free stand-in where that is installed (Liberation Sans for "MS Sans
// Serif", Liberation Mono for "Courier New"); otherwise a fixed-pitch face for "Courier
// New" (the columns of the buffer view must line up) and the application's default face
// for any other. Always at the template's point size.
QFont DialogFont(const char* pszFace, int nPointSize);

class CDialogUnits {
  public:
    explicit CDialogUnits(const QFont& font);

    int X(int nUnits) const;
    int Y(int nUnits) const;
    QRect Rect(int x, int y, int cx, int cy) const;
    QSize Size(int cx, int cy) const;

    double AverageCharWidth() const { return static_cast<double>(m_nLettersWidth) / LETTERS; }
    int CharHeight() const { return m_nHeight; }

  private:
    // The average width is taken over the 26 letters in both cases.
    static constexpr int LETTERS = 52;

    int m_nLettersWidth;
    int m_nHeight;
};
