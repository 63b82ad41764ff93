#pragma once
// The columns of the asset window's grids, named: the ledger of an asset's
// cost and wear, its repairs, its transfers and the yearly
// depreciation table. The window builds each grid from these and its cell
// rules name a column by its enum, never by its number.

namespace assets {

// The ledger of cost and wear (DBGridchitietNGHM): per column its caption,
// its shown field and, for an amount, the numeric twin stored beside it.
namespace ledger {
enum Col {
    DocNumber,
    DocDate,
    Content,
    QuantityUp,
    QuantityDown,
    QuantityNew,
    UnitPriceUp,
    UnitPriceDown,
    UnitPriceNew,
    CostUp,
    CostDown,
    CostNew,
    WearUp,
    WearDown,
    WearAccumulated,
    Residual,
    Count
};
struct Column {
    const char* caption;
    const char* field;
    const char* twin; // "" for a column without one
};
const Column& column(Col c);
// The running columns every recomputation rewrites: never typed.
bool isRunning(Col c);
// The amount columns whose typing computes the twin (quantity up to
// accumulated wear).
inline bool isTypedAmount(int c) { return c >= QuantityUp && c <= WearAccumulated; }
} // namespace ledger

// The repairs (DBGridsuachua).
namespace repairs {
enum Col { DocNumber, Place, Content, Date, AcceptanceDate, AcceptanceContent, AcceptedBy, Amount, Note, Count };
} // namespace repairs

// The transfers (DBGridchuyengiao).
namespace transfers {
enum Col { Date, FromUnit, ToUnit, Note, Count };
} // namespace transfers

// The yearly depreciation table (DBGridhaomon); the last two columns are the
// hidden numeric twins of the cost and the residual value.
namespace wear {
enum Col { Name, Number, Cost, Residual, Rate, Amount, Note, CostValue, ResidualValue, Count };
} // namespace wear

} // namespace assets
