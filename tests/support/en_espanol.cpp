// Every test of a program in the locale of a Spanish desktop, when BRIVALON_EN_ESPANOL is set:
// before the first test the process takes es_ES.UTF-8 from the environment, as the windowed
// programs do, so that the same tests show that what is stored and read back does not change
// with the locale. A locale that cannot be had fails the run rather than passing it unseen.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>

#include "support/idioma.h"

namespace {

class TodoEnEspanol : public ::testing::Environment {
public:
    void SetUp() override {
        const std::string problema = brivalon::prueba::PrepararLocaleEspanol();
        ASSERT_EQ(problema, "");
        ::setenv("LC_ALL", brivalon::prueba::kLocaleEspanol, 1);
        ::setenv("LANG", brivalon::prueba::kLocaleEspanol, 1);
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr);
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
};

const bool registrado = [] {
    if (!std::getenv("BRIVALON_EN_ESPANOL")) return false;
    ::testing::AddGlobalTestEnvironment(new TodoEnEspanol);
    return true;
}();

} // namespace
