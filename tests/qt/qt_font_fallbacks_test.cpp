#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>
#include <QStringList>

#include "platform/qt/qt_font_fallbacks.h"
#include "qt/qt_host_fixture.h"

namespace orlix {
namespace {

using qt_test::Host;

// The font catalogue takes fontconfig's first listed fallback for Qt's own
// answer wherever it gives one; it must be that answer for every face Qt
// does not list: faces fontconfig substitutes (Arial, Times New Roman, Courier New by a metric
// twin; Helvetica and Symbol by an alias), generic names, faces of other
// scripts, faces nothing stands in for, odd names.
TEST(QtFontFallbacks, FirstListedIsTheFamilyQtResolvesAnUnlistedFaceTo) {
  static_cast<void>(Host().fonts());  // makes the application
  int compared = 0;
  for (const char* face : {"orlix-no-such-face",
                           "No Such Family 4711",
                           "Arial",
                           "arial",
                           "Times New Roman",
                           "Courier New",
                           "Helvetica",
                           "Tahoma",
                           "MS Sans Serif",
                           "MS Shell Dlg 2",
                           "Segoe UI",
                           "sans-serif",
                           "serif",
                           "monospace",
                           "MS Gothic",
                           "MS Mincho",
                           "SimSun",
                           "Gulim",
                           "Noto Sans CJK JP",
                           "Noto Sans Arabic",
                           "Symbol",
                           "Wingdings",
                           "Ärial",
                           "Face,With,Commas",
                           "Face:With:Colons"}) {
    const QString name = QString::fromUtf8(face);
    if (QFontDatabase::families().contains(name, Qt::CaseInsensitive))
      continue;
    SCOPED_TRACE(face);
    const QString direct = FirstListedFallback(name, QFontDatabase::families());
    if (direct.isEmpty())
      continue;
    ++compared;
    EXPECT_EQ(direct.toStdString(), QFontInfo(QFont(name)).family().toStdString());
  }
  // The unknown face and Arial at least: the catalogue's own questions.
  EXPECT_GE(compared, 2);
}

}  // namespace
}  // namespace orlix
