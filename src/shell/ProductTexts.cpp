/*
 * Holds the product's fixed texts as hex strings and builds the ProductTexts record from them
 * through Decipher, with one key shared by all of them. Product() keeps the result in a
 * function-local static, so every caller gets the same record and deciphering runs only on the
 * first call.
 */
#include "ProductTexts.h"

#include "TextCipher.h"

namespace qern {

namespace {

constexpr int ProductKey = 7;

constexpr const char* kProductTitle = "000353A0E46EFA7AE66487B84098D6071FB889A421C267AC1E143ED176A469E0";
constexpr const char* kProductShortName = "21202C495DF643A29E";
constexpr const char* kCompanyName = "0B0E5E9BE36FFB79E9699B55A03789BF47995DBA";
constexpr const char* kWebAddress = "1DD72E9A21CD6EAE9366FD24F919548B9B3CFD0057C163B7277C";
constexpr const char* kProductPhrase =
    "CE4ED17CCF6DB021C182F134F254914C1B69868DCB0126ED5953E0369BF52BA64ED80B57FD110434C81F7B9F67F571BA4687A469";
constexpr const char* kSupportEmail = "0227FE57ED0410B7B9489B5AA3E06CA372EA0A1CB3A547DB7B";
constexpr const char* kLicenceLine =
    "D246D0050FD824B86F80C5B14F85D27F86C97E8884E07586C0CA64AF103BFF44F33766ED1B081DDE2EA648E82CA22CC89281A172D0A460FE5"
    "B3CD7748481DD092EF55155";

// The hex text is handed to Decipher as Latin-1, always with ProductKey.
QString open(const char* hex) { return Decipher(QString::fromLatin1(hex), ProductKey); }

} // namespace

const ProductTexts& Product()
{
    // The braces fill the struct's fields in declaration order, so each hex string must stay in
    // its field's position.
    static const ProductTexts texts{open(kProductTitle), open(kProductShortName), open(kCompanyName),
                                    open(kWebAddress),   open(kProductPhrase),    open(kSupportEmail),
                                    open(kLicenceLine)};
    return texts;
}

} // namespace qern
