#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A feature kind: the base kind in the low six bits, qualifier bits above them.
using parmKind = uint16_t;

constexpr parmKind KIND_ANON = 11;
constexpr parmKind KIND_MFCC = 6;

// Qualifiers, named by their letter in a kind text.
constexpr parmKind KIND_E = 0x40;    // log energy
constexpr parmKind KIND_N = 0x80;
constexpr parmKind KIND_D = 0x100;   // deltas
constexpr parmKind KIND_A = 0x200;   // accelerations
constexpr parmKind KIND_C = 0x400;
constexpr parmKind KIND_Z = 0x800;   // cepstral mean removal
constexpr parmKind KIND_K = 0x1000;
constexpr parmKind KIND_0 = 0x2000;  // C0
constexpr parmKind KIND_V = 0x4000;
// The qualifiers that change nothing this front end computes.
constexpr parmKind KIND_WITHOUT_EFFECT = KIND_N | KIND_C | KIND_K | KIND_V;

// The kind of a text such as "MFCC_E_D_A". Qualifiers are taken from the end in any order;
// an unknown base name gives ANON without qualifiers, an unknown qualifier letter is dropped.
parmKind str2parmKind(const std::string& text);
// The kind of a text read as str2parmKind does; none when its base name is unknown.
std::optional<parmKind> parmKindOf(const std::string& text);
// The same without regard to case, as model files name kinds.
std::optional<parmKind> parmKindOfAnyCase(const std::string& text);
// The base name, then the qualifiers in the order of their bits (MFCC_0_D_Z gives MFCC_D_Z_0).
std::string parmKind2str(parmKind kind);
