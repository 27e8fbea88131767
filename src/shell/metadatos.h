#pragma once
// The program's own metadata: what the About box shows and what the commands that open the
// author's page start from.

#ifndef BRIVALON_VERSION
#error "BRIVALON_VERSION must be defined by the build (the project's version)"
#endif

namespace brivalon {

inline constexpr char kProducto[] = "Brivalon";
// major.minor.revision, from the project's version.
inline constexpr char kVersion[] = BRIVALON_VERSION;
inline constexpr char kAvisoLegal[] = "Copyright 2026";
inline constexpr char kFabricante[] = "Brivalon";
// Default of the author's home page; the settings may give another.
inline constexpr char kPaginaAutor[] = "https://brivalon.example/";

} // namespace brivalon
