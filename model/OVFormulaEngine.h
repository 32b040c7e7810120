// The formula engine of the fields database: checks a formula when it is
// set (syntax, types, functions, dependencies and cycles), evaluates it for
// one record, and recalculates formula fields and the formulas that depend
// on them.
//
// A coded formula is at most 512 bytes: every field reference is the two
// letters "ID" and the field id as 4 little-endian bytes; everything else is
// formula text (numbers, operators + - * / ^, parentheses, "text", [dates]
// and function calls).
#pragma once

#include "model/OVValue.h"
#include "model/VDBAccess.h"

#include <cstdint>

class OVFormulaEngine {
public:
    enum Error : int32_t {
        kNoError = 0,
        kUnbalanced = 1,
        kNestedTooDeep = 2,
        kMisplaced = 3,
        kTypeMismatch = 4,
        kBadNumber = 6,
        kOpenText = 7,
        kFunctionInText = 8,
        kBadFunctionCall = 9,
        kNoFormula = 10,
        kDependencyFailed = 11,
        kCircular = 12,
        kEmptyOrErrorValue = 13,
        kDivideByZero = 14,
        kNegativeArgument = 15,
        kSameTypesAdded = 17,
        kOpenDate = 18,
    };

    static constexpr uint32_t kMaxFormula = 512;
    static constexpr int kMaxParentheses = 100;
    static constexpr int kMaxRecalcDepth = 128;

    // Checks the formula of field `fieldId`, records it as a dependant of
    // every field it references and sets the field's result type. On failure
    // the error is filled in and the field depends on nothing.
    static bool CheckFormula(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t fieldId,
                             VDBAccess::FormulaError* error);

    // The formula's value for one record (0: no record, every reference
    // reads as empty). An error sets the result's error bit and the code.
    static OVValue Evaluate(VDBAccess& db, const uint8_t* text, uint32_t length, uint32_t record,
                            uint32_t fieldId, int32_t* error);

    // Evaluates and stores the formula field for one record, or for every
    // record when `record` is 0 or the formula aggregates over records; then
    // recalculates its dependants over every record.
    static bool Recalc(VDBAccess& db, int32_t* error, uint32_t fieldId, uint32_t record);

    // The result type of a function (names compare without regard to
    // case), 5 when the name is not one.
    static uint16_t FunctionResultType(const char* name);
    // True when the text holds the name of a function that walks all
    // records.
    static bool MentionsAggregate(const uint8_t* text, uint32_t length);

    // Writes a field reference (6 bytes) at `out`.
    static void PutReference(uint8_t* out, uint32_t fieldId);
};
