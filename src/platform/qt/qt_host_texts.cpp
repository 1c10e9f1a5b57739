/*
 * Holds a constant table with one row of dialog texts per language and looks a row up by its
 * language code. A lookup walks the table from the top, comparing codes with ASCII letter case
 * folded, and falls back to one fixed row when none matches, so the caller gets a usable row for
 * whatever code it passes. The rows are string literals in a constexpr array: nothing is built at
 * run time, no state changes between calls, and no call has to come before another. The "%1" in
 * the texts is handed out as it stands, for the caller to fill in.
 */
#include "platform/qt/qt_host_texts.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace orlix {

namespace {

// In the order of the launcher's language list. Qt has translations of its
// own for some of these only; the others keep Qt's English for its buttons.
constexpr std::array<HostTexts, 48> kHostTexts = {{
    {"JA", "ja", "プログラムから開く", "「%1」を開くアプリケーションを選択してください:",
     "その他のアプリケーション", "「%1」を開けるアプリケーションがありません。"},
    {"EN", "en", "Open With", "Choose the application to open \"%1\" with:", "Other applications",
     "No application can open \"%1\"."},
    {"FR", "fr", "Ouvrir avec", "Choisissez l'application avec laquelle ouvrir « %1 » :",
     "Autres applications", "Aucune application ne peut ouvrir « %1 »."},
    {"DE", "de", "Öffnen mit", "Wählen Sie die Anwendung, mit der „%1“ geöffnet werden soll:",
     "Andere Anwendungen", "Keine Anwendung kann „%1“ öffnen."},
    {"NL", "nl", "Openen met", "Kies de toepassing waarmee \"%1\" moet worden geopend:",
     "Andere toepassingen", "Geen enkele toepassing kan \"%1\" openen."},
    {"IT", "it", "Apri con", "Scegliere l'applicazione con cui aprire \"%1\":",
     "Altre applicazioni", "Nessuna applicazione può aprire \"%1\"."},
    {"ES", "es", "Abrir con", "Elija la aplicación con la que abrir \"%1\":", "Otras aplicaciones",
     "Ninguna aplicación puede abrir \"%1\"."},
    {"PT", "pt_PT", "Abrir com", "Escolha a aplicação com que pretende abrir \"%1\":",
     "Outras aplicações", "Nenhuma aplicação consegue abrir \"%1\"."},
    {"TR", "tr", "Birlikte aç", "\"%1\" dosyasını açmak için uygulamayı seçin:",
     "Diğer uygulamalar", "\"%1\" dosyasını açabilecek bir uygulama yok."},
    {"EL", "el", "Άνοιγμα με", "Επιλέξτε την εφαρμογή με την οποία θα ανοίξει το «%1»:",
     "Άλλες εφαρμογές", "Καμία εφαρμογή δεν μπορεί να ανοίξει το «%1»."},
    {"SL", "sl", "Odpri z", "Izberite program, s katerim želite odpreti »%1«:", "Drugi programi",
     "Noben program ne more odpreti »%1«."},
    {"HR", "hr", "Otvori pomoću", "Odaberite aplikaciju kojom želite otvoriti „%1”:",
     "Ostale aplikacije", "Nijedna aplikacija ne može otvoriti „%1”."},
    {"MK", "mk", "Отвори со", "Изберете ја апликацијата со која ќе се отвори „%1“:",
     "Други апликации", "Ниедна апликација не може да го отвори „%1“."},
    {"SR", "sr_Latn", "Otvori pomoću", "Izaberite aplikaciju kojom želite da otvorite „%1“:",
     "Ostale aplikacije", "Nijedna aplikacija ne može da otvori „%1“."},
    {"DA", "da", "Åbn med", "Vælg det program, som \"%1\" skal åbnes med:", "Andre programmer",
     "Intet program kan åbne \"%1\"."},
    {"FI", "fi", "Avaa sovelluksella", "Valitse sovellus, jolla \"%1\" avataan:",
     "Muut sovellukset", "Mikään sovellus ei voi avata tiedostoa \"%1\"."},
    {"NO", "nb", "Åpne med", "Velg programmet som skal åpne «%1»:", "Andre programmer",
     "Ingen programmer kan åpne «%1»."},
    {"SV", "sv", "Öppna med", "Välj det program som ska öppna ”%1”:", "Andra program",
     "Inget program kan öppna ”%1”."},
    {"PL", "pl", "Otwórz za pomocą", "Wybierz aplikację, za pomocą której chcesz otworzyć „%1”:",
     "Inne aplikacje", "Żadna aplikacja nie może otworzyć „%1”."},
    {"CS", "cs", "Otevřít v aplikaci", "Vyberte aplikaci, ve které chcete otevřít „%1“:",
     "Další aplikace", "Soubor „%1“ nelze otevřít v žádné aplikaci."},
    {"HU", "hu", "Megnyitás ezzel", "Válassza ki, melyik alkalmazással nyíljon meg a(z) „%1”:",
     "Egyéb alkalmazások", "Egyetlen alkalmazás sem tudja megnyitni a(z) „%1” fájlt."},
    {"SK", "sk", "Otvoriť v aplikácii", "Vyberte aplikáciu, v ktorej chcete otvoriť „%1“:",
     "Ďalšie aplikácie", "Súbor „%1“ nemožno otvoriť v žiadnej aplikácii."},
    {"RO", "ro", "Deschidere cu", "Alegeți aplicația cu care se deschide „%1”:", "Alte aplicații",
     "Nicio aplicație nu poate deschide „%1”."},
    {"BG", "bg", "Отваряне с", "Изберете приложението, с което да се отвори „%1“:",
     "Други приложения", "Няма приложение, което може да отвори „%1“."},
    {"LV", "lv", "Atvērt ar", "Izvēlieties lietotni, ar kuru atvērt “%1”:", "Citas lietotnes",
     "Neviena lietotne nevar atvērt “%1”."},
    {"LT", "lt", "Atidaryti naudojant", "Pasirinkite programą, kuria atidaryti „%1“:",
     "Kitos programos", "Jokia programa negali atidaryti „%1“."},
    {"ET", "et", "Ava rakendusega", "Valige rakendus, millega „%1” avada:", "Muud rakendused",
     "Ükski rakendus ei saa faili „%1” avada."},
    {"CA", "ca", "Obre amb", "Trieu l'aplicació amb què s'ha d'obrir «%1»:", "Altres aplicacions",
     "Cap aplicació no pot obrir «%1»."},
    {"RU", "ru", "Открыть с помощью", "Выберите приложение, чтобы открыть «%1»:",
     "Другие приложения", "Нет приложения, которое может открыть «%1»."},
    {"UK", "uk", "Відкрити за допомогою", "Виберіть програму, щоб відкрити «%1»:", "Інші програми",
     "Немає програми, яка може відкрити «%1»."},
    {"KK", "kk", "Көмегімен ашу", "«%1» ашатын қолданбаны таңдаңыз:", "Басқа қолданбалар",
     "«%1» аша алатын қолданба жоқ."},
    {"AR", "ar", "فتح باستخدام", "اختر التطبيق الذي يُفتح به \"%1\":", "تطبيقات أخرى",
     "لا يوجد تطبيق يمكنه فتح \"%1\"."},
    {"FA", "fa", "باز کردن با",
     "برنامه‌ای را برای باز کردن «%1» انتخاب کنید:",
     "برنامه‌های دیگر",
     "هیچ برنامه‌ای نمی‌تواند «%1» را باز کند."},
    {"KO", "ko", "연결 프로그램", "\"%1\"을(를) 열 응용 프로그램을 선택하십시오:",
     "기타 응용 프로그램", "\"%1\"을(를) 열 수 있는 응용 프로그램이 없습니다."},
    {"SC", "zh_CN", "打开方式", "选择用来打开“%1”的应用程序:", "其他应用程序",
     "没有可以打开“%1”的应用程序。"},
    {"TC", "zh_TW", "開啟方式", "選擇用來開啟「%1」的應用程式:", "其他應用程式",
     "沒有可以開啟「%1」的應用程式。"},
    {"AZ", "az", "Bununla aç", "\"%1\" faylını açmaq üçün tətbiqi seçin:", "Digər tətbiqlər",
     "\"%1\" faylını aça bilən tətbiq yoxdur."},
    {"BE", "be", "Адкрыць з дапамогай", "Выберыце праграму, каб адкрыць «%1»:", "Іншыя праграмы",
     "Няма праграмы, якая можа адкрыць «%1»."},
    {"HE", "he", "פתח באמצעות", "בחר את היישום שבו ייפתח \"%1\":", "יישומים אחרים",
     "אין יישום שיכול לפתוח את \"%1\"."},
    {"HI", "hi", "इसके साथ खोलें", "\"%1\" खोलने के लिए एप्लिकेशन चुनें:", "अन्य एप्लिकेशन",
     "कोई भी एप्लिकेशन \"%1\" नहीं खोल सकता।"},
    {"ID", "id", "Buka dengan", "Pilih aplikasi untuk membuka \"%1\":", "Aplikasi lain",
     "Tidak ada aplikasi yang dapat membuka \"%1\"."},
    {"MN", "mn", "Ашиглан нээх", "\"%1\"-г нээх програмаа сонгоно уу:", "Бусад програм",
     "\"%1\"-г нээх програм алга."},
    {"MS", "ms", "Buka dengan", "Pilih aplikasi untuk membuka \"%1\":", "Aplikasi lain",
     "Tiada aplikasi yang boleh membuka \"%1\"."},
    {"SW", "sw", "Fungua kwa", "Chagua programu ya kufungua \"%1\":", "Programu nyingine",
     "Hakuna programu inayoweza kufungua \"%1\"."},
    {"TH", "th", "เปิดด้วย", "เลือกแอปพลิเคชันที่จะใช้เปิด \"%1\":", "แอปพลิเคชันอื่น",
     "ไม่มีแอปพลิเคชันที่เปิด \"%1\" ได้"},
    {"TK", "tk", "Bilen aç", "\"%1\" faýlyny açmak üçin programmany saýlaň:",
     "Beýleki programmalar", "\"%1\" faýlyny açyp bilýän programma ýok."},
    {"UZ", "uz", "Bilan ochish", "\"%1\" faylini ochish uchun ilovani tanlang:", "Boshqa ilovalar",
     "\"%1\" faylini ocha oladigan ilova yoʻq."},
    {"VI", "vi", "Mở bằng", "Chọn ứng dụng để mở \"%1\":", "Ứng dụng khác",
     "Không có ứng dụng nào mở được \"%1\"."},
}};

// The index of the "EN" row, counted from zero: "JA" is 0, "EN" is 1. It is tied to the table's
// order by position only, so a row inserted above "EN", or a reordering, must change this number
// too; otherwise unknown codes would quietly get another language and still compile.
constexpr std::size_t kEnglish = 1;

// Folds by arithmetic on the character's value, so the process locale has no say; 'e' (101)
// becomes 101 - 97 + 65 = 69, which is 'E'. Anything outside a to z, digits, underscores and the
// bytes of UTF-8 letters included, passes through unchanged, and a negative char is harmless here,
// where std::toupper would need a cast first.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whole codes are compared, never prefixes: "sv" equals "SV", while "s" and "sv_SE" do not.
bool SameCode(std::string_view a, std::string_view b) {
  // The length test has to come first: this form of std::equal takes no end for the second range
  // and would read past `b` if `b` were the shorter.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Both sides are folded, so neither the table nor the caller has to keep to one letter
           // case.
           return AsciiUpper(x) == AsciiUpper(y);
         });
}

}  // namespace

// The reference points into the static table, so it stays valid for the whole run and the caller
// frees nothing. Only `code` is searched, not `qtLocale`: "no" finds the Norwegian row, but "nb"
// gets English, as do "zh_CN" and an empty code.
const HostTexts& HostTextsFor(std::string_view languageCode) {
  // The first match wins, so a second row with the same code would never be reached. Each
  // comparison makes a string_view of the row's `code`, which must not be null: when a row is
  // removed, the array's size must shrink with it, or the row left empty at the end would hold
  // null pointers.
  const auto found =
      std::find_if(kHostTexts.begin(), kHostTexts.end(),
                   [&](const HostTexts& texts) { return SameCode(texts.code, languageCode); });
  // The end iterator refers to no row and must not be dereferenced, hence the test before
  // `*found`.
  return found != kHostTexts.end() ? *found : kHostTexts[kEnglish];
}

}  // namespace orlix
