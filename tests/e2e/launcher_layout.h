#pragma once

#include <string_view>

#include "e2e/x_display.h"

// What the end-to-end tests of either platform know of the launcher: the
// texts they install, the titles those give and where its controls lie.
namespace orlix::e2e {

// The launcher's texts that the tests install as LOCALIZE.XML, in English
// and French.
inline constexpr std::string_view kLocalizeXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Texts>
  <STR0><EN>OK</EN><FR>OK</FR></STR0>
  <STR1><EN>Cancel</EN><FR>Annuler</FR></STR1>
  <STR2><EN>ORLIX Manuals</EN><FR>Manuels ORLIX</FR></STR2>
  <STR3><EN>Manuals of your product</EN><FR>Manuels de votre produit</FR></STR3>
  <STR4><EN>Select Product</EN><FR>Choisir le produit</FR></STR4>
  <STR5><EN>Operation Guide</EN><FR>Guide d'utilisation</FR></STR5>
  <STR6><EN>User's Guide</EN><FR>Manuel de l'utilisateur</FR></STR6>
  <STR7><EN>Network Guide</EN><FR>Guide réseau</FR></STR7>
  <STR8><EN>Administrator's Guide</EN><FR>Guide de l'administrateur</FR></STR8>
  <STR14><EN>No manual available.</EN><FR>Aucun manuel disponible.</FR></STR14>
</Texts>
)";

// The titles those texts give.
inline constexpr std::string_view kTitle = "ORLIX Manuals";
inline constexpr std::string_view kFrenchTitle = "Manuels ORLIX";
inline constexpr std::string_view kSelectProductTitle = "Select Product";
inline constexpr std::string_view kVersionTitle = "Version Information";

// The launcher window's layout, in its client coordinates.
struct ClientPoint {
  int x = 0;
  int y = 0;
};
// The middle of the n-th category button from the top (0 first).
[[nodiscard]] constexpr ClientPoint CategoryButton(int n) {
  // Buttons 49 pixels high every 60 from y = 125, x from 30 to 356.
  return {190, 125 + 60 * n + 24};
}
inline constexpr ClientPoint kProductButton{610, 88};
// On the panel: no button, no control.
inline constexpr ClientPoint kPanel{600, 450};
inline constexpr WindowSize kWindowSize{720, 530};

}  // namespace orlix::e2e
