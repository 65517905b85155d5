// The product's own settings: name, version, the address it is published at and its credits.
#pragma once

namespace clayvane {

inline constexpr const char* kProductName = "CLAYVANE 3D";
inline constexpr const char* kProductVersion = "1.00";
inline constexpr const char* kProductWebAddress = "https://clayvane.example.org/";
inline constexpr const char* kCreditAuthor = "The CLAYVANE 3D developers";
inline constexpr const char* kCreditEmail = "clayvane@example.org";

}  // namespace clayvane
