/*
 * Runs the modal dialog that picks an application for a file, and the warning box shown when there
 * is none. The caller's list is shown in its own order, split by a heading, and every selectable
 * row carries its position in that list. PositionOf reads this back, and the same test decides
 * whether OK is enabled, whether a double click accepts and what is returned.
 */
#include "platform/qt/qt_application_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariant>
#include <algorithm>

namespace orlix {

namespace {

// Which entry of the shell's list a row shows; the heading shows none.
constexpr int kPositionRole = Qt::UserRole;

// Adds the half-open range from `first` to `end`. The position is stored because the heading
// shifts the rows: with 2 of 5 applications registered for the type, row 2 is the heading and row
// 3 carries position 2.
void AddApplications(QListWidget& list, const QStringList& applications, std::size_t first,
                     std::size_t end) {
  for (std::size_t position = first; position < end; ++position) {
    auto* item = new QListWidgetItem(applications[static_cast<int>(position)], &list);
    item->setData(kPositionRole, QVariant::fromValue(static_cast<qulonglong>(position)));
  }
}

// Empty for no current row and for the heading, which has no data under this role.
std::optional<std::size_t> PositionOf(const QListWidgetItem* item) {
  if (item == nullptr || !item->data(kPositionRole).isValid())
    return std::nullopt;
  return static_cast<std::size_t>(item->data(kPositionRole).toULongLong());
}

}  // namespace

// Does nothing when the box has no OK button or the text is empty, so Qt's own text stays.
void SetOkText(QMessageBox& box, const QString& ok) {
  if (QAbstractButton* button = box.button(QMessageBox::Ok); button != nullptr && !ok.isEmpty())
    button->setText(ok);
}

std::optional<std::size_t> RunApplicationChooser(QWidget* owner, const ChooserLanguage& language,
                                                 const QString& fileName,
                                                 const QStringList& applications,
                                                 std::size_t forTheType) {
  const auto count = static_cast<std::size_t>(applications.size());
  // A count beyond the list is cut to its size; all entries then stand above and no heading is
  // added.
  forTheType = std::min(forTheType, count);
  // Lives on the stack and owns the widgets and layout made with `new` below, which go with it on
  // return.
  QDialog dialog(owner);
  dialog.setWindowTitle(language.openWith);
  dialog.setLayoutDirection(language.direction);

  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt = new QLabel(language.chooseApplication.arg(fileName), &dialog);
  // A file name is text, never markup.
  prompt->setTextFormat(Qt::PlainText);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);

  auto* list = new QListWidget(&dialog);
  list->setObjectName(QString::fromLatin1(kChooserListName));
  AddApplications(*list, applications, 0, forTheType);
  if (forTheType < count) {
    // Set apart, as every application on the machine would otherwise pass
    // for one that reads the file.
    auto* heading = new QListWidgetItem(language.otherApplications, list);
    // Without flags the row can be neither selected nor enabled, so the keyboard passes over it.
    heading->setFlags(Qt::NoItemFlags);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    AddApplications(*list, applications, forTheType, count);
  }
  // The first that takes the type; else the first below the heading, as the
  // list would take on focus anyway.
  list->setCurrentRow(forTheType > 0 || count == 0 ? 0 : 1);
  prompt->setBuddy(list);
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->setObjectName(QString::fromLatin1(kChooserButtonsName));
  if (!language.ok.isEmpty())
    buttons->button(QDialogButtonBox::Ok)->setText(language.ok);
  if (!language.cancel.isEmpty())
    buttons->button(QDialogButtonBox::Cancel)->setText(language.cancel);
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog,
                   [&dialog](QListWidgetItem* item) {
                     if (PositionOf(item))
                       dialog.accept();
                   });
  // Nothing chosen, nothing to open.
  const auto enableOk = [buttons, list] {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(PositionOf(list->currentItem()).has_value());
  };
  QObject::connect(list, &QListWidget::currentRowChanged, buttons, enableOk);
  // Called once by hand, because the current row was set before the signal was connected. With an
  // empty list there is no current item, and OK starts disabled.
  enableOk();
  list->setFocus();

  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // Read while the dialog still lives, as the list is its child.
  return PositionOf(list->currentItem());
}

void ShowNoApplication(QWidget* owner, const ChooserLanguage& language, const QString& fileName) {
  QMessageBox box(QMessageBox::Warning, language.openWith, language.noApplication.arg(fileName),
                  QMessageBox::Ok, owner);
  // The message contains the file name, and by default the box would guess whether the text is
  // rich text.
  box.setTextFormat(Qt::PlainText);
  box.setLayoutDirection(language.direction);
  SetOkText(box, language.ok);
  box.exec();
}

}  // namespace orlix
