// The Qt host module: the factory, the startup message box, the modal run of
// dialog windows, the screen surface for measuring and making fonts, the
// installed fonts and the embedded resources, and the answers to raise
// requests while dialogs or the message box show, and the "Open with"
// dialog (qt_application_chooser.h); Qt's own translation of the
// launcher's language. The QApplication is made
// on first need, so loading the module costs no display connection; without
// a display the run ends there, quietly. Lacks: a message loop of its own
// (only modal runs spin one).
#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/qt_activation.h"
#include "platform/qt/qt_application_chooser.h"
#include "platform/qt/qt_dialog_window.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_host.h"
#include "platform/qt/qt_host_texts.h"
#include "platform/qt/qt_raise_server.h"
#include "platform/qt/qt_resources.h"
#include "platform/qt/qt_surface.h"
#include "platform/qt/qt_window_title.h"

namespace orlix {
namespace {

// What Qt says while the application is made. Qt ends the process with a
// fatal message when no platform plugin starts, as without a reachable
// display; the launcher then ends as quietly as on any other failure, with
// one line that says why. Anything else Qt said goes on once it started.
class StartupMessages {
 public:
  StartupMessages() : previous_(qInstallMessageHandler(&StartupMessages::Handle)) {
    current_ = this;
  }
  ~StartupMessages() {
    qInstallMessageHandler(previous_);
    current_ = nullptr;
    for (const Held& held : held_) {
      const QMessageLogContext context(nullptr, 0, nullptr,
                                       held.category.isEmpty() ? nullptr : held.category.data());
      previous_(held.type, context, held.text);
    }
  }
  StartupMessages(const StartupMessages&) = delete;
  StartupMessages& operator=(const StartupMessages&) = delete;

 private:
  struct Held {
    QtMsgType type;
    QByteArray category;
    QString text;
  };

  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    StartupMessages* self = current_;
    if (self == nullptr)
      return;
    if (type == QtFatalMsg)
      self->GiveUp(text);
    self->held_.push_back({type, QByteArray(context.category), text});
  }

  // The platform plugin's own warning tells the cause best ("could not
  // connect to display :1"); else the fatal message's first line.
  [[noreturn]] void GiveUp(const QString& fatal) const {
    QString reason;
    for (const Held& held : held_) {
      if (held.type != QtDebugMsg && held.category.startsWith("qt.qpa")) {
        reason = held.text;
        break;
      }
    }
    if (reason.trimmed().isEmpty())
      reason = fatal;
    reason = reason.section(QLatin1Char('\n'), 0, 0).trimmed();
    const QByteArray line = "orlix-manuals: cannot open a display: " + reason.toLocal8Bit() + "\n";
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    // Nothing of ours is open for writing here; Qt's state is past saving.
    std::_Exit(0);
  }

  static inline StartupMessages* current_ = nullptr;
  QtMessageHandler previous_;
  std::vector<Held> held_;
};

class QtUiHost final : public UiHost, public ApplicationChooser {
 public:
  void SetLanguage(const UiLanguage& language) override {
    language_ = language;
    if (QApplication::instance() != nullptr)
      LoadQtTranslation();
  }

  void ShowMessage(const std::string& text, const std::string& caption,
                   ReadingOrder order) override {
    EnsureApplication();
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(caption),
                    QString::fromStdString(text), QMessageBox::Ok);
    // The texts come from the installation's files: markup in them is text.
    box.setTextFormat(Qt::PlainText);
    // The launcher's own OK, as its product dialog shows it.
    SetOkText(box, QString::fromStdString(language_.okText));
    ShowCaptionExactly(box);
    if (order == ReadingOrder::RightToLeft)
      box.setLayoutDirection(Qt::RightToLeft);
    // Raise requests name the box as they name the launcher window.
    openWindows_.push_back(&box);
    box.exec();
    openWindows_.pop_back();
  }

  std::int32_t RunDialog(WindowClient& client, const DialogSpec& spec) override {
    EnsureApplication();
    QtDialogWindow window(client, spec, resources_);
    openWindows_.push_back(&window);
    const std::int32_t result = window.Run();
    openWindows_.pop_back();
    return result;
  }

  void AnswerRaiseRequests(RaiseChannel& requests) override {
    EnsureApplication();
    // The old server's notifier goes before the new one watches.
    raiseServer_.reset();
    raiseServer_ = std::make_unique<QtRaiseServer>(requests, [this] { return openWindows_; });
  }

  std::optional<LaunchToken> NextLaunchToken() override {
    // Only a window system already running has an input event to vouch for.
    if (QApplication::instance() == nullptr)
      return std::nullopt;
    return WindowSystemLaunchToken();
  }

  std::unique_ptr<Surface> ScreenSurface() override {
    EnsureApplication();
    QtSurfaceTarget target;
    target.defaultFont = QApplication::font();
    target.dpiY = ScreenDpiY();
    return std::make_unique<QtSurface>(std::move(target));
  }

  const FontCatalog& fonts() const override {
    EnsureApplication();
    return fonts_;
  }

  const Resources& resources() const override { return resources_; }

  std::optional<std::size_t> ChooseApplication(const std::string& fileName,
                                               const std::vector<std::string>& applications,
                                               std::size_t forTheType) override {
    EnsureApplication();
    QStringList names;
    for (const std::string& name : applications)
      names.append(QString::fromStdString(name));
    QWidget* owner = ChooserOwner();
    return RunApplicationChooser(owner, ChooserLanguageOver(owner),
                                 QString::fromStdString(fileName), names, forTheType);
  }

  void ReportNoApplication(const std::string& fileName) override {
    EnsureApplication();
    QWidget* owner = ChooserOwner();
    ShowNoApplication(owner, ChooserLanguageOver(owner), QString::fromStdString(fileName));
  }

 private:
  // The innermost window: the launcher window whose button asked; none when
  // the sole manual opens without one.
  QWidget* ChooserOwner() const { return openWindows_.empty() ? nullptr : openWindows_.back(); }

  // The launcher window mirrors itself and keeps Qt's direction, so its own
  // flag tells; without a window, the launcher's language does.
  ChooserLanguage ChooserLanguageOver(const QWidget* owner) const {
    const HostTexts& texts = HostTextsFor(language_.code);
    ChooserLanguage language;
    language.direction =
        language_.order == ReadingOrder::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    if (const auto* window = dynamic_cast<const QtDialogWindow*>(owner))
      language.direction = window->LayoutRtl() ? Qt::RightToLeft : Qt::LeftToRight;
    else if (owner != nullptr)
      language.direction = owner->layoutDirection();
    language.openWith = QString::fromUtf8(texts.openWith);
    language.chooseApplication = QString::fromUtf8(texts.chooseApplication);
    language.otherApplications = QString::fromUtf8(texts.otherApplications);
    language.noApplication = QString::fromUtf8(texts.noApplication);
    language.ok = QString::fromStdString(language_.okText);
    language.cancel = QString::fromStdString(language_.cancelText);
    return language;
  }

  // Qt's texts of its own (standard buttons, context menus of text fields)
  // in the launcher's language where Qt has them; Qt's English otherwise.
  void LoadQtTranslation() const {
    if (translator_ != nullptr) {
      QCoreApplication::removeTranslator(translator_.get());
      translator_.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    const QString name =
        QStringLiteral("qtbase_") + QString::fromLatin1(HostTextsFor(language_.code).qtLocale);
    if (translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator.get()))
      translator_ = std::move(translator);
    // Delivered now: a box made before Qt's posted notice arrived would
    // otherwise have the launcher's OK put back to Qt's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // A right-to-left translation would turn the whole application; the
    // launcher window mirrors itself, and the rest is turned one by one.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }

  void EnsureApplication() const {
    if (QApplication::instance() != nullptr)
      return;
    static int argc = 1;
    static char name[] = "orlix-manuals";
    static char* argv[] = {name, nullptr};
    {
      const StartupMessages messages;
      app_ = std::make_unique<QApplication>(argc, argv);
    }
    // X11 takes the window class from the application name, Wayland the
    // application id from the desktop file name: both name the desktop entry.
    QCoreApplication::setApplicationName(QStringLiteral("com.orlix.ManualLauncher"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.orlix.ManualLauncher"));
    LoadQtTranslation();
  }

  UiLanguage language_;
  // Made when first needed, also from the const accessors.
  mutable std::unique_ptr<QApplication> app_;
  // Goes before the application.
  mutable std::unique_ptr<QTranslator> translator_;
  // The dialogs RunDialog runs and the message box shown, outermost first;
  // the first is the window that raise requests name.
  std::vector<QWidget*> openWindows_;
  // Goes before the application.
  std::unique_ptr<QtRaiseServer> raiseServer_;
  QtFontCatalog fonts_;
  QtResources resources_;
};

}  // namespace
}  // namespace orlix

extern "C" __attribute__((visibility("default"))) orlix::UiHost* orlix_create_qt_host() {
  // Ownership crosses the module boundary; the caller wraps it at once.
  return std::make_unique<orlix::QtUiHost>().release();
}

extern "C" __attribute__((visibility("default"))) orlix::ApplicationChooser* orlix_qt_host_chooser(
    orlix::UiHost* host) {
  // Only hosts of this module's own factory come here.
  return static_cast<orlix::QtUiHost*>(host);
}
