#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstddef>
#include <optional>

// The host's "Open With" dialog: the file's name, the applications
// registered for its type in a list, the others below them under a heading
// that can't be chosen, and OK and Cancel. Its texts are the host's own in
// the launcher's language (qt_host_texts.h), its buttons the launcher's OK
// and Cancel where it has them, else Qt's. Modal over `owner` when given,
// and laid out in the language's direction. Also the box that says no
// application can open the file, in the dialog's place.
namespace orlix {

// The object names tests find the list and the buttons by.
inline constexpr const char* kChooserListName = "applications";
inline constexpr const char* kChooserButtonsName = "buttons";

struct ChooserLanguage {
  Qt::LayoutDirection direction = Qt::LeftToRight;
  QString openWith;
  // "%1" is the file's name.
  QString chooseApplication;
  QString otherApplications;
  QString noApplication;
  // Empty: Qt's own.
  QString ok;
  QString cancel;
};

// The position in `applications` of the one chosen, the first `forTheType`
// being those registered for the file's type; none on Cancel or Escape.
[[nodiscard]] std::optional<std::size_t> RunApplicationChooser(QWidget* owner,
                                                               const ChooserLanguage& language,
                                                               const QString& fileName,
                                                               const QStringList& applications,
                                                               std::size_t forTheType);

void ShowNoApplication(QWidget* owner, const ChooserLanguage& language, const QString& fileName);

// Gives a box's OK button the launcher's own text, when it has one.
void SetOkText(QMessageBox& box, const QString& ok);

}  // namespace orlix
