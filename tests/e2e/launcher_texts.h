#pragma once

#include <string_view>

// The launcher's texts that the end-to-end tests install as LOCALIZE.XML, in
// English and French, on either platform.
namespace orlix::e2e {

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

}  // namespace orlix::e2e
