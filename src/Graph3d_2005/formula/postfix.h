#pragma once
// A compiled formula: a fixed array of postfix items run from item 0 up to
// the first end marker.

#include <array>
#include <cstdint>

namespace velmora {

namespace op {
inline constexpr std::uint8_t Const = '$';
inline constexpr std::uint8_t End = '%';
inline constexpr std::uint8_t Open = '(';  // operator stack only, never in a program
inline constexpr std::uint8_t Add = '+';
inline constexpr std::uint8_t Sub = '-';
inline constexpr std::uint8_t Mul = '*';
inline constexpr std::uint8_t Div = '/';
inline constexpr std::uint8_t Pow = '^';
// The variables are their own letters.
inline constexpr std::uint8_t VarK = 'K';
inline constexpr std::uint8_t VarN = 'N';
inline constexpr std::uint8_t VarR = 'R';
inline constexpr std::uint8_t VarS = 'S';
inline constexpr std::uint8_t VarT = 'T';
inline constexpr std::uint8_t VarX = 'X';
inline constexpr std::uint8_t VarY = 'Y';
inline constexpr std::uint8_t VarZ = 'Z';
inline constexpr std::uint8_t Neg = 199;
inline constexpr std::uint8_t Sin = 200;
inline constexpr std::uint8_t Cos = 201;
inline constexpr std::uint8_t Exp = 202;
inline constexpr std::uint8_t Ln = 203;
inline constexpr std::uint8_t ArcTan = 204;
inline constexpr std::uint8_t Tan = 205;
inline constexpr std::uint8_t Sqr = 206;
inline constexpr std::uint8_t Sqrt = 207;
inline constexpr std::uint8_t Abs = 208;
inline constexpr std::uint8_t ArcSin = 209;
inline constexpr std::uint8_t ArcCos = 210;
inline constexpr std::uint8_t Fa = 211;

inline constexpr bool IsFunction(std::uint8_t code) { return code >= Sin && code <= Fa; }
}  // namespace op

// One step of a compiled formula. Value is the constant of a Const item and
// 0 in every other item.
struct TPostfixItem {
    std::uint8_t Op = op::End;
    double Value = 0.0;
};

inline constexpr int kProgramSize = 256;

using TPostfixProgram = std::array<TPostfixItem, kProgramSize>;

// The double nearest to pi, pushed for PI.
inline constexpr double kPi = 3.141592653589793;

}  // namespace velmora
