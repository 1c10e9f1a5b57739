#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_reader.h"
#include "common/app_state.h"
#include "fixtures/fake_machine.h"
#include "fixtures/recording_shell.h"
#include "fixtures/recording_ui.h"
#include "platform/xml_document.h"
#include "startup/zindra_app.h"
#include "window/zindra_dlg.h"

// The launcher window on a fake machine, shown on the recording host.
namespace orlix::test {

inline constexpr std::string_view kProduct = "XP-100";

// The machine's own XML parser, counting the loads of each file.
class CountingXmlParser final : public XmlParser {
 public:
  explicit CountingXmlParser(const XmlParser& real) : real_(real) {}

  using XmlParser::Load;
  [[nodiscard]] std::unique_ptr<XmlDocument> Load(std::string_view path,
                                                  std::size_t maxBytes) const override {
    ++loads_[std::string(path)];
    return real_.Load(path, maxBytes);
  }

  [[nodiscard]] int LoadsOf(const std::string& path) const {
    const auto found = loads_.find(path);
    return found == loads_.end() ? 0 : found->second;
  }
  [[nodiscard]] int AllLoads() const {
    int all = 0;
    for (const auto& [path, count] : loads_)
      all += count;
    return all;
  }
  void Forget() { loads_.clear(); }

 private:
  const XmlParser& real_;
  // Load is const for its callers; what it notes down is the test's business.
  mutable std::map<std::string, int> loads_;
};

class LauncherWindowTest : public ::testing::Test {
 protected:
  LauncherWindowTest() {
    for (int i = 0; i < 25; ++i)
      application.localizedTexts.push_back("text " + std::to_string(i));
    application.fontFace = "DejaVu Sans";
  }

  // Registers the product with a catalogue for each key; "pdf" decides
  // whether the catalogues name a PDF file.
  void Offer(std::initializer_list<std::string_view> keys, std::string_view product = kProduct,
             bool pdf = true) {
    machine.RegisterProduct(product);
    for (std::string_view key : keys) {
      CatalogueFields fields;
      fields.fileName = pdf ? "manual.pdf" : "manual.html";
      machine.AddCatalogue(product, key, "EN", fields);
    }
  }

  // The window as the startup hands it over; made on the first call.
  CZindraDlg& Window() {
    if (!window_) {
      xml_.emplace(machine.services().xml);
      const Services withShell = WithShell(machine.services(), shell);
      services_.emplace(Services{withShell.files, withShell.folders, withShell.products,
                                 withShell.locale, *xml_, withShell.shell, withShell.libraries,
                                 withShell.system, withShell.userFiles, withShell.stringLibraries,
                                 withShell.settings, withShell.diagnostics});
      window_ = std::make_unique<CZindraDlg>(*services_, application);
      window_->catalogue.productFolder = std::string(kProduct);
      window_->catalogue.languageCode = "EN";
      // The real dialogs on the recording host, as the application wires
      // them; a test may put its own in.
      ConnectDialogs(*window_, *services_, application, host);
    }
    return *window_;
  }

  // Sets the window up on the recording host and runs `body` while it is
  // open.
  void Show(const std::function<void(RecordingWindow&)>& body) { ShowOn(host, Window(), body); }

  // The same for a window and host of the test's own.
  static void ShowOn(RecordingUiHost& on, CZindraDlg& window,
                     const std::function<void(RecordingWindow&)>& body) {
    on.script = [&body](RecordingWindow& shown) {
      body(shown);
      return kDialogCancel;
    };
    window.DoModal(on);
  }

  // The recorded calls of one kind, in their order.
  static std::vector<DrawCall> OfKind(const std::vector<DrawCall>& calls, DrawCall::Kind kind) {
    std::vector<DrawCall> kept;
    for (const DrawCall& call : calls) {
      if (call.kind == kind)
        kept.push_back(call);
    }
    return kept;
  }
  static std::vector<DrawCall> Texts(const std::vector<DrawCall>& calls) {
    return OfKind(calls, DrawCall::Kind::Text);
  }
  static std::vector<DrawCall> Pictures(const std::vector<DrawCall>& calls) {
    return OfKind(calls, DrawCall::Kind::Picture);
  }

  const PictureData* Slot(std::size_t slot) { return &Window().pictures[slot].data(); }

  // The loads of catalogues and texts by the window made by Window().
  CountingXmlParser& XmlLoads() {
    Window();
    return *xml_;
  }

  FakeMachine machine;
  RecordingShell shell;
  ApplicationState application;
  RecordingUiHost host;

 private:
  std::optional<CountingXmlParser> xml_;
  std::optional<Services> services_;
  std::unique_ptr<CZindraDlg> window_;
};

}  // namespace orlix::test
