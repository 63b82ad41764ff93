#pragma once
// The columns of the budget report window's detail grids that the window
// moves the cursor to or judges a key by, named. The grids are built from
// the layout table in frmNSCD_grids.cpp; these follow its positions.

namespace budget {

// The three columns every line grid but the asset one begins with; the
// figures follow them.
namespace linecols {
enum Col { Heading, Item, SubItem, FirstFigure };
} // namespace linecols

// The estimate grid (DBGriddutoan).
namespace estimatecols {
enum Col { Heading, Item, SubItem, LastYear, Estimate, Note, Count };
} // namespace estimatecols

// The settlement grid (DBGridquyettoan).
namespace settlementcols {
enum Col { Heading, Item, SubItem, Estimate, Settled, Cumulative, Note, DirectSettled, Count };
} // namespace settlementcols

// The public-service units' settlement grid (DBGridquyettoanDVSN).
namespace servicecols {
enum Col { Heading, Item, SubItem, Total, Service, Orders, Business, Count };
} // namespace servicecols

// The consolidated estimate and settlement grids (DBGridtonghopdutoan,
// DBGridtonghopquyettoan): the whole, then the share of each level.
namespace consolidatedcols {
enum Col { Heading, Item, SubItem, Before, Total, Grassroots, AboveGrassroots, ServiceUnits, Province, Kevarra, Count };
} // namespace consolidatedcols

// The asset kinds by unit (DBGridchitietTSCD).
namespace unitassetcols {
enum Col {
    Number,
    UnitName,
    AssetKind,
    Measure,
    QuantityStart,
    ValueStart,
    QuantityUp,
    ValueUp,
    QuantityDown,
    ValueDown,
    QuantityEnd,
    ValueEnd,
    Count
};
} // namespace unitassetcols

// The column the cursor is put in when a report is started or opened for
// editing, in every grid but the asset kinds by unit (which starts at its
// row number).
inline constexpr int kFirstTypedColumn = 4;

} // namespace budget
