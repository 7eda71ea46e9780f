// The choices of code that differ between the two targets, each named once. None of them changes a
// bit of a result: each picks between two ways of computing the same values, by what the target's
// registers and calling convention make fast. docs/speed.md gives the measurements behind them.
#pragma once

namespace vokm::target {

/// The 32-bit target: eight SSE registers, arguments and strides on the stack, and a `float`
/// returned through the x87 unit. The 64-bit target has sixteen SSE registers and passes in them.
inline constexpr bool is32Bit = __SIZEOF_POINTER__ == 4;

// Entry points (core/call.h, core/orders.h).

/// The 32-bit target flattens its entry points (`VOKM_ENTRY`), and runs an array call of one
/// object in the entry point itself where each operand is `Unrolled` with at most this many
/// elements, or the second bound for a kernel that maps elements one by one, and the order is at
/// least 3; the 64-bit target does neither (0). An element-by-element map is short at every order;
/// other kernels of order 6, products of `float` among them, spilled more in the entry's frame.
///
/// Flattened, each path of an entry point lands in it up to the kernels that are out of line by
/// design (`flattened` and its like), which receive their views field by field. Not flattened, the
/// path of general strides chose its order out of line and took its views by value, as 16-byte
/// words that the entry built in its frame: for those the entry realigned its stack and kept a
/// frame pointer on every path, its shortest too. A short kernel of one object out of line passes
/// its views on the stack and aligns a frame of its own. At order 2 the elimination, in the entry,
/// kept its pivot and row numbers in memory.
#if __SIZEOF_POINTER__ == 4
#define VOKM_ENTRY [[gnu::flatten]]
inline constexpr int runsOneObjectInTheEntryUpToElements = 16;
inline constexpr int runsOneMapInTheEntryUpToElements = 36;
#else
#define VOKM_ENTRY
inline constexpr int runsOneObjectInTheEntryUpToElements = 0;
inline constexpr int runsOneMapInTheEntryUpToElements = 0;
#endif

// Copies and arguments (core/views.h).

/// A `double` that is copied and read back for arithmetic (the inverse's local copy of its matrix,
/// the elimination's in the work space) moves as a word of an SSE register, in objects of an order
/// known at compile time up to this one. As a value it moves in a pair of general registers, and an
/// 8-byte load of two 4-byte stores waits for both to retire. At higher orders the copy lies in a
/// long body whose registers are better left to the compiler.
inline constexpr int copiesDoublesThroughSseUpToOrder = is32Bit ? 4 : 0;

/// A `double` argument is read from the stack in its two 4-byte halves: a 32-bit caller may well
/// have stored it so, as two pushes, and an 8-byte load of two 4-byte stores waits for both to
/// retire, where each half takes its store's data at once.
inline constexpr bool readsDoubleArgumentsInHalves = is32Bit;

// Reductions (reductions/).

/// A reduction by shape tests the shapes of its source in the entry point, which then passes the
/// views that it builds in registers; the 32-bit target passes them on the stack, where the tests
/// out of line measured faster.
inline constexpr bool testsShapesInTheEntry = !is32Bit;

// Inverses (inverse/).

/// A pack of order 4 forms each pair of cofactors' inner products again, rather than sharing all
/// 24 of them: with eight registers the shared products go through memory.
inline constexpr bool formsOrder4InnerProductsAgain = is32Bit;

/// The block inverse's residual test takes the whole norm of the leading block P before the rest;
/// short of registers, 32-bit code takes its first two columns only.
inline constexpr bool normsWholeLeadingBlockFirst = !is32Bit;

/// The rare failures of the adjugate's division are marked so for the compiler (floats of order 3
/// only), so that the path of a pack that passes is laid out straight.
inline constexpr bool marksFailuresRare = !is32Bit;

/// Pairs of double inverses of order 4 wait for their stores as a quotient, so that the stores are
/// formed next to their use and the reciprocal is not kept in a register throughout.
inline constexpr bool holdsDoublePairsAsQuotient = is32Bit;

/// Packs of inverses into an array by strides are stored each row of every object in turn at every
/// order; natively at order 3 they are stored object by object.
inline constexpr bool storesRowsInTurnAtOrder3 = is32Bit;

/// Packs of float inverses of order 6, whose method is long straight-line code, are read, inverted
/// and written by one function of their own, so that their speed does not follow where the linker
/// puts the shared method.
inline constexpr bool invertsFloatPacksOfOrder6InOneFunction = is32Bit;

/// A call of one float matrix of order 6 inverts it as a pack of four copies of itself: short of
/// registers, the method of one matrix alone spills more than the method of four side by side.
inline constexpr bool invertsOneFloatMatrixOfOrder6AsCopies = is32Bit;

/// Float arrays of order 4 that go side by side are walked `unsunk` and not `scheduled`: with
/// eight registers the schedule gains nothing.
inline constexpr bool unsinksFloatInversesOfOrder4 = is32Bit;

// Maps (core/elementwise.h).

/// An array call of one object that `goesAlone`, its rows more than one and each leaving a part
/// of a pack (as rows of 3 floats or 3 doubles do), goes as one run of its elements where it has no
/// gap, as the packs of an array do: 9 floats in two whole packs and one element, rather than each
/// row in a half pack and one element. The 64-bit target, whose rows keep their strides in
/// registers, went slower so.
inline constexpr bool runsObjectsWhoseRowsLeaveAPartPack = is32Bit;

// Products (products/, vector/).

/// Dot products of pairs of objects see their operands as gapless, since the strides of two arrays
/// and of the results do not stay in registers through a step otherwise.
inline constexpr bool seesDotProductPairsGapless = is32Bit;

/// Dot products of doubles form two objects at a time, regrouped lane by lane; with eight
/// registers, pairs go slower than one object at a time.
inline constexpr bool pairsDoubleDotProducts = !is32Bit;

/// `PackedSquare` spreads a single left factor of order 4 once for the call.
inline constexpr bool spreadsLeftFactorOfOrder4 = is32Bit;

/// Products of doubles of order 4 into contiguous rows are `scheduled`; with eight registers the
/// schedule spills.
inline constexpr bool schedulesDoubleProductsOfOrder4 = !is32Bit;

// Movement (core/packs.h).

/// Floats gathered across the objects of a pack move as words of their bytes straight into an SSE
/// register: as scalars, some would pass through general registers and the stack.
inline constexpr bool gathersFloatsAsWords = is32Bit;

}  // namespace vokm::target
