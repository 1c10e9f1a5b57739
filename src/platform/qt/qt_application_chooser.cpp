/*
 * Builds a modal dialog on the stack, runs it, and turns the way it closed into a list position or
 * nothing. The list's current row decides whether OK is enabled and what is returned, so an empty
 * list can be cancelled but not accepted. The widgets are children of the dialog and die with it
 * on return.
 */
#include "platform/qt/qt_application_chooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orlix {

std::optional<std::size_t> RunApplicationChooser(QWidget* owner, Qt::LayoutDirection direction,
                                                 const QString& fileName,
                                                 const QStringList& applications) {
  QDialog dialog(owner);
  dialog.setWindowTitle(QString::fromLatin1(kChooserTitle));
  dialog.setLayoutDirection(direction);

  auto* layout = new QVBoxLayout(&dialog);
  auto* prompt = new QLabel(
      QStringLiteral("Choose the application to open \"%1\" with:").arg(fileName), &dialog);
  // A file name is text, never markup.
  prompt->setTextFormat(Qt::PlainText);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);

  auto* list = new QListWidget(&dialog);
  list->setObjectName(QString::fromLatin1(kChooserListName));
  list->addItems(applications);
  // With no applications there is no row 0, and the current row stays -1.
  list->setCurrentRow(0);
  prompt->setBuddy(list);
  layout->addWidget(list);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->setObjectName(QString::fromLatin1(kChooserButtonsName));
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QListWidget::itemDoubleClicked, &dialog, &QDialog::accept);
  // Nothing chosen, nothing to open.
  QObject::connect(list, &QListWidget::currentRowChanged, buttons, [buttons](int row) {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(row >= 0);
  });
  // Row 0 was chosen before the connection above existed, so the first state is set by hand.
  buttons->button(QDialogButtonBox::Ok)->setEnabled(list->currentRow() >= 0);
  list->setFocus();

  // The row test also guards the cast below, where -1 would become a huge position.
  if (dialog.exec() != QDialog::Accepted || list->currentRow() < 0)
    return std::nullopt;
  return static_cast<std::size_t>(list->currentRow());
}

}  // namespace orlix
