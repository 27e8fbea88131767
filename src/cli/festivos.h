#pragma once
// brivalon-cli festivos AÑO [--region NOMBRE] [--datos DIR]: the holidays that "Añadir festivos
// nacionales" would mark for the year, one AAAA-MM-DD a line in date order. Without --region
// the region saved in the data folder counts; "--region Ninguna" gives the national ones only.

#include <cstdio>
#include <string>
#include <vector>

namespace brivalon::cli {

int ComandoFestivos(const std::vector<std::string>& args, std::FILE* salida);

} // namespace brivalon::cli
