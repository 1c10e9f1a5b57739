#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The words of the demo installation in its five languages, the ones every
// product has manuals in: the launcher's 25 texts as the shipped LOCALIZE.XML
// has them, and the demo's own catalogue descriptions. The other languages of
// the launcher come only from that file. The launcher itself only brings the
// defaults of texts 2 and 14; everything else a maker ships in LOCALIZE.XML.
namespace orlix::demo {

inline constexpr std::size_t kLanguageCount = 5;
inline constexpr std::array<std::string_view, kLanguageCount> kLanguages = {"EN", "FR", "DE", "JA",
                                                                            "AR"};

using Translations = std::array<std::string_view, kLanguageCount>;

// Indexed by text number; columns in the order of kLanguages.
inline constexpr std::array<Translations, 25> kLauncherTexts = {{
    // 0: OK button of the product selection
    {"OK", "OK", "OK", "OK", "موافق"},
    // 1: Cancel button of the product selection
    {"Cancel", "Annuler", "Abbrechen", "キャンセル", "إلغاء"},
    // 2: window caption
    {"ORLIX Manuals", "Manuels ORLIX", "ORLIX-Handbücher", "ORLIX マニュアル", "أدلة ORLIX"},
    // 3: header line of the window
    {"Electronic Manuals", "Manuels électroniques", "Elektronische Handbücher", "電子マニュアル",
     "الأدلة الإلكترونية"},
    // 4: product button and title of the product selection
    {"Select Product", "Choisir le produit", "Produkt wählen", "製品の選択", "اختيار المنتج"},
    // 5: opeg
    {"Operation Guide", "Guide d'utilisation", "Bedienungsanleitung", "操作ガイド", "دليل التشغيل"},
    // 6: useg and cp_useg
    {"User's Guide", "Guide de l'utilisateur", "Benutzerhandbuch", "ユーザーズガイド",
     "دليل المستخدم"},
    // 7: netg and cp_netg
    {"Network Guide", "Guide réseau", "Netzwerkhandbuch", "ネットワークガイド", "دليل الشبكة"},
    // 8: admg
    {"Administrator's Guide", "Guide de l'administrateur", "Administratorhandbuch", "管理者ガイド",
     "دليل المسؤول"},
    // 9: description of opeg
    {"Describes the basic operations, such as printing, copying and scanning.",
     "Décrit les opérations de base, comme l'impression, la copie et la numérisation.",
     "Beschreibt die Grundfunktionen wie Drucken, Kopieren und Scannen.",
     "印刷、コピー、スキャンなどの基本操作を説明します。",
     "يشرح العمليات الأساسية مثل الطباعة والنسخ والمسح الضوئي."},
    // 10: description of useg and cp_useg
    {"Describes the settings, the maintenance and the troubleshooting of the product.",
     "Décrit les réglages, l'entretien et le dépannage du produit.",
     "Beschreibt Einstellungen, Wartung und Fehlerbehebung des Produkts.",
     "製品の設定、メンテナンス、トラブルシューティングを説明します。",
     "يشرح إعدادات المنتج وصيانته وحل المشكلات."},
    // 11: description of netg
    {"Explains how to connect the product to a network and set it up.",
     "Explique comment connecter le produit à un réseau et le configurer.",
     "Erklärt, wie das Produkt mit einem Netzwerk verbunden und eingerichtet wird.",
     "製品をネットワークに接続して設定する方法を説明します。",
     "يشرح كيفية توصيل المنتج بالشبكة وإعداده."},
    // 12: description of admg
    {"Describes the management and security settings for administrators.",
     "Décrit les réglages de gestion et de sécurité destinés aux administrateurs.",
     "Beschreibt die Verwaltungs- und Sicherheitseinstellungen für Administratoren.",
     "管理者向けの管理設定とセキュリティ設定を説明します。",
     "يشرح إعدادات الإدارة والأمان للمسؤولين."},
    // 13: note of a PDF manual
    {"A PDF viewer is needed to read this manual.",
     "Un lecteur PDF est nécessaire pour lire ce manuel.",
     "Zum Lesen dieses Handbuchs wird ein PDF-Betrachter benötigt.",
     "このマニュアルを読むには PDF ビューアーが必要です。", "يلزم عارض PDF لقراءة هذا الدليل."},
    // 14: message when no product has manuals
    {"No manual available.", "Aucun manuel disponible.", "Kein Handbuch verfügbar.",
     "利用できるマニュアルがありません。", "لا يتوفر أي دليل."},
    // 15: navg
    {"Support Information", "Informations d'assistance", "Support-Informationen", "サポート情報",
     "معلومات الدعم"},
    // 16: description of navg
    {"Opens the support website with drivers, frequent questions and contacts.",
     "Ouvre le site d'assistance : pilotes, questions fréquentes et contacts.",
     "Öffnet die Support-Website mit Treibern, häufigen Fragen und Kontakten.",
     "ドライバー、よくある質問、お問い合わせ先のサポートサイトを開きます。",
     "يفتح موقع الدعم للحصول على برامج التشغيل والأسئلة الشائعة وجهات الاتصال."},
    // 17: cp_online
    {"Online Manuals", "Manuels en ligne", "Online-Handbücher", "オンラインマニュアル",
     "الأدلة عبر الإنترنت"},
    // 18: cp_opeg
    {"Online Operation Guide", "Guide d'utilisation en ligne", "Bedienungsanleitung online",
     "オンライン操作ガイド", "دليل التشغيل عبر الإنترنت"},
    // 19: cp_ginfo
    {"General Information", "Informations générales", "Allgemeine Informationen", "一般情報",
     "معلومات عامة"},
    // 20: description of cp_online
    {"Read the latest manuals on the ORLIX website.",
     "Consultez les derniers manuels sur le site web d'ORLIX.",
     "Die neuesten Handbücher auf der ORLIX-Website lesen.",
     "ORLIX のウェブサイトで最新のマニュアルを読みます。", "اقرأ أحدث الأدلة على موقع ORLIX."},
    // 21: description of cp_opeg
    {"Read the Operation Guide on the ORLIX website.",
     "Consultez le guide d'utilisation sur le site web d'ORLIX.",
     "Die Bedienungsanleitung auf der ORLIX-Website lesen.",
     "ORLIX のウェブサイトで操作ガイドを読みます。", "اقرأ دليل التشغيل على موقع ORLIX."},
    // 22: description of cp_ginfo
    {"Safety information, specifications and notices about the product.",
     "Consignes de sécurité, caractéristiques et avis concernant le produit.",
     "Sicherheitshinweise, technische Daten und Hinweise zum Produkt.",
     "製品の安全情報、仕様、お知らせです。",
     "معلومات السلامة والمواصفات والإشعارات الخاصة بالمنتج."},
    // 23: note of cp_online
    {"An Internet connection is required.", "Une connexion Internet est nécessaire.",
     "Eine Internetverbindung ist erforderlich.", "インターネット接続が必要です。",
     "يلزم الاتصال بالإنترنت."},
    // 24: description of cp_netg
    {"Read the Network Guide on the ORLIX website.",
     "Consultez le guide réseau sur le site web d'ORLIX.",
     "Das Netzwerkhandbuch auf der ORLIX-Website lesen.",
     "ORLIX のウェブサイトでネットワークガイドを読みます。", "اقرأ دليل الشبكة على موقع ORLIX."},
}};

// The catalogue's own description of the XP-100/200 User's Guide, which
// takes the place of text 10 in the window.
inline constexpr Translations kXpUserGuideDescription = {
    "Paper handling, cleaning, consumables and every error message of the XP-100/200 Series.",
    "Manipulation du papier, nettoyage, consommables et messages d'erreur de la série XP-100/200.",
    "Papierhandhabung, Reinigung, Verbrauchsmaterial und alle Fehlermeldungen der Serie "
    "XP-100/200.",
    "XP-100/200 シリーズの用紙の扱い、清掃、消耗品、すべてのエラーメッセージ。",
    "التعامل مع الورق والتنظيف والمستلزمات وجميع رسائل الخطأ في سلسلة XP-100/200."};

}  // namespace orlix::demo
