// SPDX-License-Identifier: MIT
//
// The catalogue of CRC models: the one table of every CRC that the qalcrc
// library knows by name.  The library returns it (qalCrcCatalogue) and looks
// names up in it (qalCrcInitNamed); the C++ face finds models in it at
// compile time (qalcrc.hpp); the tests, the benchmark, the tool and the
// rows of catalogue.hpp read it.  Plain data over the public header only,
// and installed with it.
//
// First the published catalogue of parametrised CRCs, every model of width
// 1 to 64 under its published name, in its order (width, then name in ASCII
// order); then the project's own models: CRC16 and CRC24c of qaleh4.h and
// the 3GPP generators of TS 38.212 that the published catalogue lacks.
// Every value is a fact about the model, not something the library worked
// out: the tests compute each check and residue independently and hold
// them against the table.
#ifndef QALCRC_MODELS_HPP
#define QALCRC_MODELS_HPP

#include <stddef.h>
#include <stdint.h>

#include "qalcrc.h"

namespace qal::catalogue {

// clang-format off
inline constexpr QalCrcParams kModels[] = {
    // w refin refout poly init xorout check residue name
    { 3, 0, 0, 0x3, 0x0, 0x7, 0x4, 0x2, "CRC-3/GSM"},
    { 3, 1, 1, 0x3, 0x7, 0x0, 0x6, 0x0, "CRC-3/ROHC"},
    { 4, 1, 1, 0x3, 0x0, 0x0, 0x7, 0x0, "CRC-4/G-704"},
    { 4, 0, 0, 0x3, 0xF, 0xF, 0xB, 0x2, "CRC-4/INTERLAKEN"},
    { 5, 0, 0, 0x09, 0x09, 0x00, 0x00, 0x00, "CRC-5/EPC-C1G2"},
    { 5, 1, 1, 0x15, 0x00, 0x00, 0x07, 0x00, "CRC-5/G-704"},
    { 5, 1, 1, 0x05, 0x1F, 0x1F, 0x19, 0x06, "CRC-5/USB"},
    { 6, 0, 0, 0x27, 0x3F, 0x00, 0x0D, 0x00, "CRC-6/CDMA2000-A"},
    { 6, 0, 0, 0x07, 0x3F, 0x00, 0x3B, 0x00, "CRC-6/CDMA2000-B"},
    { 6, 1, 1, 0x19, 0x00, 0x00, 0x26, 0x00, "CRC-6/DARC"},
    { 6, 1, 1, 0x03, 0x00, 0x00, 0x06, 0x00, "CRC-6/G-704"},
    { 6, 0, 0, 0x2F, 0x00, 0x3F, 0x13, 0x3A, "CRC-6/GSM"},
    { 7, 0, 0, 0x09, 0x00, 0x00, 0x75, 0x00, "CRC-7/MMC"},
    { 7, 1, 1, 0x4F, 0x7F, 0x00, 0x53, 0x00, "CRC-7/ROHC"},
    { 7, 0, 0, 0x45, 0x00, 0x00, 0x61, 0x00, "CRC-7/UMTS"},
    { 8, 0, 0, 0x2F, 0xFF, 0xFF, 0xDF, 0x42, "CRC-8/AUTOSAR"},
    { 8, 1, 1, 0xA7, 0x00, 0x00, 0x26, 0x00, "CRC-8/BLUETOOTH"},
    { 8, 0, 0, 0x9B, 0xFF, 0x00, 0xDA, 0x00, "CRC-8/CDMA2000"},
    { 8, 1, 1, 0x39, 0x00, 0x00, 0x15, 0x00, "CRC-8/DARC"},
    { 8, 0, 0, 0xD5, 0x00, 0x00, 0xBC, 0x00, "CRC-8/DVB-S2"},
    { 8, 0, 0, 0x1D, 0x00, 0x00, 0x37, 0x00, "CRC-8/GSM-A"},
    { 8, 0, 0, 0x49, 0x00, 0xFF, 0x94, 0x53, "CRC-8/GSM-B"},
    { 8, 0, 0, 0x1D, 0xFF, 0x00, 0xB4, 0x00, "CRC-8/HITAG"},
    { 8, 0, 0, 0x07, 0x00, 0x55, 0xA1, 0xAC, "CRC-8/I-432-1"},
    { 8, 0, 0, 0x1D, 0xFD, 0x00, 0x7E, 0x00, "CRC-8/I-CODE"},
    { 8, 0, 0, 0x9B, 0x00, 0x00, 0xEA, 0x00, "CRC-8/LTE"},
    { 8, 1, 1, 0x31, 0x00, 0x00, 0xA1, 0x00, "CRC-8/MAXIM-DOW"},
    { 8, 0, 0, 0x1D, 0xC7, 0x00, 0x99, 0x00, "CRC-8/MIFARE-MAD"},
    { 8, 0, 0, 0x31, 0xFF, 0x00, 0xF7, 0x00, "CRC-8/NRSC-5"},
    { 8, 0, 0, 0x2F, 0x00, 0x00, 0x3E, 0x00, "CRC-8/OPENSAFETY"},
    { 8, 1, 1, 0x07, 0xFF, 0x00, 0xD0, 0x00, "CRC-8/ROHC"},
    { 8, 0, 0, 0x1D, 0xFF, 0xFF, 0x4B, 0xC4, "CRC-8/SAE-J1850"},
    { 8, 0, 0, 0x07, 0x00, 0x00, 0xF4, 0x00, "CRC-8/SMBUS"},
    { 8, 1, 1, 0x1D, 0xFF, 0x00, 0x97, 0x00, "CRC-8/TECH-3250"},
    { 8, 1, 1, 0x9B, 0x00, 0x00, 0x25, 0x00, "CRC-8/WCDMA"},
    {10, 0, 0, 0x233, 0x000, 0x000, 0x199, 0x000, "CRC-10/ATM"},
    {10, 0, 0, 0x3D9, 0x3FF, 0x000, 0x233, 0x000, "CRC-10/CDMA2000"},
    {10, 0, 0, 0x175, 0x000, 0x3FF, 0x12A, 0x0C6, "CRC-10/GSM"},
    {11, 0, 0, 0x385, 0x01A, 0x000, 0x5A3, 0x000, "CRC-11/FLEXRAY"},
    {11, 0, 0, 0x307, 0x000, 0x000, 0x061, 0x000, "CRC-11/UMTS"},
    {12, 0, 0, 0xF13, 0xFFF, 0x000, 0xD4D, 0x000, "CRC-12/CDMA2000"},
    {12, 0, 0, 0x80F, 0x000, 0x000, 0xF5B, 0x000, "CRC-12/DECT"},
    {12, 0, 0, 0xD31, 0x000, 0xFFF, 0xB34, 0x178, "CRC-12/GSM"},
    {12, 0, 1, 0x80F, 0x000, 0x000, 0xDAF, 0x000, "CRC-12/UMTS"},
    {13, 0, 0, 0x1CF5, 0x0000, 0x0000, 0x04FA, 0x0000, "CRC-13/BBC"},
    {14, 1, 1, 0x0805, 0x0000, 0x0000, 0x082D, 0x0000, "CRC-14/DARC"},
    {14, 0, 0, 0x202D, 0x0000, 0x3FFF, 0x30AE, 0x031E, "CRC-14/GSM"},
    {15, 0, 0, 0x4599, 0x0000, 0x0000, 0x059E, 0x0000, "CRC-15/CAN"},
    {15, 0, 0, 0x6815, 0x0000, 0x0001, 0x2566, 0x6815, "CRC-15/MPT1327"},
    {16, 1, 1, 0x8005, 0x0000, 0x0000, 0xBB3D, 0x0000, "CRC-16/ARC"},
    {16, 0, 0, 0xC867, 0xFFFF, 0x0000, 0x4C06, 0x0000, "CRC-16/CDMA2000"},
    {16, 0, 0, 0x8005, 0xFFFF, 0x0000, 0xAEE7, 0x0000, "CRC-16/CMS"},
    {16, 0, 0, 0x8005, 0x800D, 0x0000, 0x9ECF, 0x0000, "CRC-16/DDS-110"},
    {16, 0, 0, 0x0589, 0x0000, 0x0001, 0x007E, 0x0589, "CRC-16/DECT-R"},
    {16, 0, 0, 0x0589, 0x0000, 0x0000, 0x007F, 0x0000, "CRC-16/DECT-X"},
    {16, 1, 1, 0x3D65, 0x0000, 0xFFFF, 0xEA82, 0x66C5, "CRC-16/DNP"},
    {16, 0, 0, 0x3D65, 0x0000, 0xFFFF, 0xC2B7, 0xA366, "CRC-16/EN-13757"},
    {16, 0, 0, 0x1021, 0xFFFF, 0xFFFF, 0xD64E, 0x1D0F, "CRC-16/GENIBUS"},
    {16, 0, 0, 0x1021, 0x0000, 0xFFFF, 0xCE3C, 0x1D0F, "CRC-16/GSM"},
    {16, 0, 0, 0x1021, 0xFFFF, 0x0000, 0x29B1, 0x0000, "CRC-16/IBM-3740"},
    {16, 1, 1, 0x1021, 0xFFFF, 0xFFFF, 0x906E, 0xF0B8, "CRC-16/IBM-SDLC"},
    {16, 1, 1, 0x1021, 0xC6C6, 0x0000, 0xBF05, 0x0000, "CRC-16/ISO-IEC-14443-3-A"},
    {16, 1, 1, 0x1021, 0x0000, 0x0000, 0x2189, 0x0000, "CRC-16/KERMIT"},
    {16, 0, 0, 0x6F63, 0x0000, 0x0000, 0xBDF4, 0x0000, "CRC-16/LJ1200"},
    {16, 0, 0, 0x5935, 0xFFFF, 0x0000, 0x772B, 0x0000, "CRC-16/M17"},
    {16, 1, 1, 0x8005, 0x0000, 0xFFFF, 0x44C2, 0xB001, "CRC-16/MAXIM-DOW"},
    {16, 1, 1, 0x1021, 0xFFFF, 0x0000, 0x6F91, 0x0000, "CRC-16/MCRF4XX"},
    {16, 1, 1, 0x8005, 0xFFFF, 0x0000, 0x4B37, 0x0000, "CRC-16/MODBUS"},
    {16, 1, 1, 0x080B, 0xFFFF, 0x0000, 0xA066, 0x0000, "CRC-16/NRSC-5"},
    {16, 0, 0, 0x5935, 0x0000, 0x0000, 0x5D38, 0x0000, "CRC-16/OPENSAFETY-A"},
    {16, 0, 0, 0x755B, 0x0000, 0x0000, 0x20FE, 0x0000, "CRC-16/OPENSAFETY-B"},
    {16, 0, 0, 0x1DCF, 0xFFFF, 0xFFFF, 0xA819, 0xE394, "CRC-16/PROFIBUS"},
    {16, 1, 1, 0x1021, 0xB2AA, 0x0000, 0x63D0, 0x0000, "CRC-16/RIELLO"},
    {16, 0, 0, 0x1021, 0x1D0F, 0x0000, 0xE5CC, 0x0000, "CRC-16/SPI-FUJITSU"},
    {16, 0, 0, 0x8BB7, 0x0000, 0x0000, 0xD0DB, 0x0000, "CRC-16/T10-DIF"},
    {16, 0, 0, 0xA097, 0x0000, 0x0000, 0x0FB3, 0x0000, "CRC-16/TELEDISK"},
    {16, 1, 1, 0x1021, 0x89EC, 0x0000, 0x26B1, 0x0000, "CRC-16/TMS37157"},
    {16, 0, 0, 0x8005, 0x0000, 0x0000, 0xFEE8, 0x0000, "CRC-16/UMTS"},
    {16, 1, 1, 0x8005, 0xFFFF, 0xFFFF, 0xB4C8, 0xB001, "CRC-16/USB"},
    {16, 0, 0, 0x1021, 0x0000, 0x0000, 0x31C3, 0x0000, "CRC-16/XMODEM"},
    {17, 0, 0, 0x1685B, 0x00000, 0x00000, 0x04F03, 0x00000, "CRC-17/CAN-FD"},
    {21, 0, 0, 0x102899, 0x000000, 0x000000, 0x0ED841, 0x000000, "CRC-21/CAN-FD"},
    {24, 1, 1, 0x00065B, 0x555555, 0x000000, 0xC25A56, 0x000000, "CRC-24/BLE"},
    {24, 0, 0, 0x5D6DCB, 0xFEDCBA, 0x000000, 0x7979BD, 0x000000, "CRC-24/FLEXRAY-A"},
    {24, 0, 0, 0x5D6DCB, 0xABCDEF, 0x000000, 0x1F23B8, 0x000000, "CRC-24/FLEXRAY-B"},
    {24, 0, 0, 0x328B63, 0xFFFFFF, 0xFFFFFF, 0xB4F3E6, 0x144E63, "CRC-24/INTERLAKEN"},
    {24, 0, 0, 0x864CFB, 0x000000, 0x000000, 0xCDE703, 0x000000, "CRC-24/LTE-A"},
    {24, 0, 0, 0x800063, 0x000000, 0x000000, 0x23EF52, 0x000000, "CRC-24/LTE-B"},
    {24, 0, 0, 0x864CFB, 0xB704CE, 0x000000, 0x21CF02, 0x000000, "CRC-24/OPENPGP"},
    {24, 0, 0, 0x800063, 0xFFFFFF, 0xFFFFFF, 0x200FA5, 0x800FE3, "CRC-24/OS-9"},
    {30, 0, 0, 0x2030B9C7, 0x3FFFFFFF, 0x3FFFFFFF, 0x04C34ABF, 0x34EFA55A, "CRC-30/CDMA"},
    {31, 0, 0, 0x04C11DB7, 0x7FFFFFFF, 0x7FFFFFFF, 0x0CE9E46C, 0x4EAF26F1, "CRC-31/PHILIPS"},
    {32, 0, 0, 0x814141AB, 0x00000000, 0x00000000, 0x3010BF7F, 0x00000000, "CRC-32/AIXM"},
    {32, 1, 1, 0xF4ACFB13, 0xFFFFFFFF, 0xFFFFFFFF, 0x1697D06A, 0x904CDDBF, "CRC-32/AUTOSAR"},
    {32, 1, 1, 0xA833982B, 0xFFFFFFFF, 0xFFFFFFFF, 0x87315576, 0x45270551, "CRC-32/BASE91-D"},
    {32, 0, 0, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, 0xFC891918, 0xC704DD7B, "CRC-32/BZIP2"},
    {32, 1, 1, 0x8001801B, 0x00000000, 0x00000000, 0x6EC2EDC4, 0x00000000, "CRC-32/CD-ROM-EDC"},
    {32, 0, 0, 0x04C11DB7, 0x00000000, 0xFFFFFFFF, 0x765E7680, 0xC704DD7B, "CRC-32/CKSUM"},
    {32, 1, 1, 0x1EDC6F41, 0xFFFFFFFF, 0xFFFFFFFF, 0xE3069283, 0xB798B438, "CRC-32/ISCSI"},
    {32, 1, 1, 0x04C11DB7, 0xFFFFFFFF, 0xFFFFFFFF, 0xCBF43926, 0xDEBB20E3, "CRC-32/ISO-HDLC"},
    {32, 1, 1, 0x04C11DB7, 0xFFFFFFFF, 0x00000000, 0x340BC6D9, 0x00000000, "CRC-32/JAMCRC"},
    {32, 1, 1, 0x741B8CD7, 0xFFFFFFFF, 0x00000000, 0xD2C22F51, 0x00000000, "CRC-32/MEF"},
    {32, 0, 0, 0x04C11DB7, 0xFFFFFFFF, 0x00000000, 0x0376E6E7, 0x00000000, "CRC-32/MPEG-2"},
    {32, 0, 0, 0x000000AF, 0x00000000, 0x00000000, 0xBD0BE338, 0x00000000, "CRC-32/XFER"},
    {40, 0, 0, 0x0004820009, 0x0000000000, 0xFFFFFFFFFF, 0xD4164FC646, 0xC4FF8071FF, "CRC-40/GSM"},
    {64, 0, 0, 0x42F0E1EBA9EA3693, 0x0000000000000000, 0x0000000000000000, 0x6C40DF5F0B497347, 0x0000000000000000, "CRC-64/ECMA-182"},
    {64, 1, 1, 0x000000000000001B, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xB90956C775A41001, 0x5300000000000000, "CRC-64/GO-ISO"},
    {64, 1, 1, 0x259C84CBA6426349, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000, 0x75D4B74F024ECEEA, 0x0000000000000000, "CRC-64/MS"},
    {64, 1, 1, 0xAD93D23594C93659, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0xAE8B14860A799888, 0xF310303B2B6F6E42, "CRC-64/NVME"},
    {64, 1, 1, 0xAD93D23594C935A9, 0x0000000000000000, 0x0000000000000000, 0xE9C6D914C4B8D9CA, 0x0000000000000000, "CRC-64/REDIS"},
    {64, 0, 0, 0x42F0E1EBA9EA3693, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x62EC59E3F1A4F00A, 0xFCACBEBD5931A992, "CRC-64/WE"},
    {64, 1, 1, 0x42F0E1EBA9EA3693, 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 0x995DC9BBDF1939FA, 0x49958C9ABD7D353F, "CRC-64/XZ"},
    // The project's own: the standard members CRC16 and CRC24c of qaleh4.h
    // (CRC24a and CRC24b are CRC-24/LTE-A and CRC-24/LTE-B, aliases below),
    // and 3GPP's gCRC6 and gCRC11 (gCRC8 is CRC-8/LTE, gCRC16 is
    // CRC-16/XMODEM).
    {16, 0, 0, 0x1023, 0x0000, 0x0000, 0x9867, 0x0000, "CRC16"},
    {24, 0, 0, 0xB2B117, 0x000000, 0x000000, 0xF48279, 0x000000, "CRC24c"},
    { 6, 0, 0, 0x21, 0x00, 0x00, 0x15, 0x00, "gCRC6"},
    {11, 0, 0, 0x621, 0x000, 0x000, 0x5CA, 0x000, "gCRC11"},
};
// clang-format on
inline constexpr size_t kModelCount = sizeof kModels / sizeof kModels[0];
// The published catalogue is kModels[0 .. kPublishedCount - 1].
inline constexpr size_t kPublishedCount = kModelCount - 4;

// Another name of a model: the published aliases, and the names the
// project's other faces give to catalogue models.
struct Alias {
    const char* alias;
    const char* name;  // the model's name in kModels
};

// clang-format off
inline constexpr Alias kAliases[] = {
    {"CRC-4/ITU", "CRC-4/G-704"},
    {"CRC-5/EPC", "CRC-5/EPC-C1G2"},
    {"CRC-5/ITU", "CRC-5/G-704"},
    {"CRC-6/ITU", "CRC-6/G-704"},
    {"CRC-7", "CRC-7/MMC"},
    {"CRC-8/ITU", "CRC-8/I-432-1"},
    {"CRC-8/MAXIM", "CRC-8/MAXIM-DOW"},
    {"DOW-CRC", "CRC-8/MAXIM-DOW"},
    {"CRC-8", "CRC-8/SMBUS"},
    {"CRC-8/AES", "CRC-8/TECH-3250"},
    {"CRC-8/EBU", "CRC-8/TECH-3250"},
    {"CRC-10", "CRC-10/ATM"},
    {"CRC-10/I-610", "CRC-10/ATM"},
    {"CRC-11", "CRC-11/FLEXRAY"},
    {"X-CRC-12", "CRC-12/DECT"},
    {"CRC-12/3GPP", "CRC-12/UMTS"},
    {"CRC-15", "CRC-15/CAN"},
    {"ARC", "CRC-16/ARC"},
    {"CRC-16", "CRC-16/ARC"},
    {"CRC-16/LHA", "CRC-16/ARC"},
    {"CRC-IBM", "CRC-16/ARC"},
    {"R-CRC-16", "CRC-16/DECT-R"},
    {"X-CRC-16", "CRC-16/DECT-X"},
    {"CRC-16/DARC", "CRC-16/GENIBUS"},
    {"CRC-16/EPC", "CRC-16/GENIBUS"},
    {"CRC-16/EPC-C1G2", "CRC-16/GENIBUS"},
    {"CRC-16/I-CODE", "CRC-16/GENIBUS"},
    {"CRC-16/AUTOSAR", "CRC-16/IBM-3740"},
    {"CRC-16/CCITT-FALSE", "CRC-16/IBM-3740"},
    {"CRC-16/ISO-HDLC", "CRC-16/IBM-SDLC"},
    {"CRC-16/ISO-IEC-14443-3-B", "CRC-16/IBM-SDLC"},
    {"CRC-16/X-25", "CRC-16/IBM-SDLC"},
    {"CRC-B", "CRC-16/IBM-SDLC"},
    {"X-25", "CRC-16/IBM-SDLC"},
    {"CRC-A", "CRC-16/ISO-IEC-14443-3-A"},
    {"CRC-16/BLUETOOTH", "CRC-16/KERMIT"},
    {"CRC-16/CCITT", "CRC-16/KERMIT"},
    {"CRC-16/CCITT-TRUE", "CRC-16/KERMIT"},
    {"CRC-16/V-41-LSB", "CRC-16/KERMIT"},
    {"CRC-CCITT", "CRC-16/KERMIT"},
    {"KERMIT", "CRC-16/KERMIT"},
    {"CRC-16/MAXIM", "CRC-16/MAXIM-DOW"},
    {"MODBUS", "CRC-16/MODBUS"},
    {"CRC-16/IEC-61158-2", "CRC-16/PROFIBUS"},
    {"CRC-16/AUG-CCITT", "CRC-16/SPI-FUJITSU"},
    {"CRC-16/BUYPASS", "CRC-16/UMTS"},
    {"CRC-16/VERIFONE", "CRC-16/UMTS"},
    {"CRC-16/ACORN", "CRC-16/XMODEM"},
    {"CRC-16/LTE", "CRC-16/XMODEM"},
    {"CRC-16/V-41-MSB", "CRC-16/XMODEM"},
    {"XMODEM", "CRC-16/XMODEM"},
    {"ZMODEM", "CRC-16/XMODEM"},
    {"CRC-24", "CRC-24/OPENPGP"},
    {"CRC-32Q", "CRC-32/AIXM"},
    {"CRC-32D", "CRC-32/BASE91-D"},
    {"B-CRC-32", "CRC-32/BZIP2"},
    {"CRC-32/AAL5", "CRC-32/BZIP2"},
    {"CRC-32/DECT-B", "CRC-32/BZIP2"},
    {"CKSUM", "CRC-32/CKSUM"},
    {"CRC-32/POSIX", "CRC-32/CKSUM"},
    {"CRC-32/BASE91-C", "CRC-32/ISCSI"},
    {"CRC-32/CASTAGNOLI", "CRC-32/ISCSI"},
    {"CRC-32/INTERLAKEN", "CRC-32/ISCSI"},
    {"CRC-32C", "CRC-32/ISCSI"},
    {"CRC-32/NVME", "CRC-32/ISCSI"},
    {"CRC-32", "CRC-32/ISO-HDLC"},
    {"CRC-32/ADCCP", "CRC-32/ISO-HDLC"},
    {"CRC-32/V-42", "CRC-32/ISO-HDLC"},
    {"CRC-32/XZ", "CRC-32/ISO-HDLC"},
    {"PKZIP", "CRC-32/ISO-HDLC"},
    {"JAMCRC", "CRC-32/JAMCRC"},
    {"XFER", "CRC-32/XFER"},
    {"CRC-64", "CRC-64/ECMA-182"},
    {"CRC-64/GO-ECMA", "CRC-64/XZ"},
    // The names of qaleh4.h's members and of the 3GPP generators.
    {"CRC24a", "CRC-24/LTE-A"},
    {"CRC24b", "CRC-24/LTE-B"},
    {"gCRC8", "CRC-8/LTE"},
    {"gCRC16", "CRC-16/XMODEM"},
    {"gCRC24A", "CRC-24/LTE-A"},
    {"gCRC24B", "CRC-24/LTE-B"},
    {"gCRC24C", "CRC24c"},
};
// clang-format on
inline constexpr size_t kAliasCount = sizeof kAliases / sizeof kAliases[0];

// Whether two names are the same: ASCII letters without regard to case,
// every other character exactly.  Loops of its own, not the C library's,
// so that the library (which links no C runtime on Windows) can use it.
constexpr char fold_case(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }
constexpr bool same_name(const char* a, const char* b) {
    for (;; ++a, ++b) {
        if (fold_case(*a) != fold_case(*b)) return false;
        if (*a == '\0') return true;
    }
}

// The index in kModels of the model of that name or alias, or -1.
constexpr int find_model(const char* name) {
    for (size_t i = 0; i < kModelCount; ++i) {
        if (same_name(kModels[i].name, name)) return int(i);
    }
    for (const Alias& a : kAliases) {
        if (same_name(a.alias, name)) return find_model(a.name);
    }
    return -1;
}

// Every row a valid model (what qalCrcInit accepts), every name and alias
// unique without regard to case, every alias naming a model, the published
// part in its order.
namespace checks {
constexpr uint64_t below_width(uint32_t w) { return w == 64 ? ~uint64_t(0) : (uint64_t(1) << w) - 1; }
constexpr bool rows_valid() {
    for (const QalCrcParams& m : kModels) {
        const uint64_t mask = below_width(m.width);
        if (m.width < 1 || m.width > 64 || m.refin > 1 || m.refout > 1 || m.poly == 0) return false;
        if ((m.poly | m.init | m.xorout | m.check | m.residue) & ~mask) return false;
    }
    return true;
}
constexpr bool names_unique() {
    for (size_t i = 0; i < kModelCount + kAliasCount; ++i) {
        const char* a = i < kModelCount ? kModels[i].name : kAliases[i - kModelCount].alias;
        for (size_t j = i + 1; j < kModelCount + kAliasCount; ++j) {
            if (same_name(a, j < kModelCount ? kModels[j].name : kAliases[j - kModelCount].alias)) return false;
        }
    }
    return true;
}
constexpr bool aliases_resolve() {
    for (const Alias& a : kAliases) {
        bool found = false;
        for (const QalCrcParams& m : kModels) found = found || same_name(m.name, a.name);
        if (!found) return false;
    }
    return true;
}
constexpr bool ascii_before(const char* a, const char* b) {
    for (; *a != '\0' && *a == *b; ++a, ++b) {
    }
    return (unsigned char)*a < (unsigned char)*b;
}
constexpr bool published_in_order() {
    for (size_t i = 1; i < kPublishedCount; ++i) {
        const QalCrcParams& p = kModels[i - 1];
        const QalCrcParams& q = kModels[i];
        if (p.width > q.width || (p.width == q.width && !ascii_before(p.name, q.name))) return false;
    }
    return true;
}
static_assert(rows_valid(), "a row that qalCrcInit would refuse");
static_assert(names_unique(), "a name or alias given twice");
static_assert(aliases_resolve(), "an alias of no model");
static_assert(published_in_order(), "the published catalogue out of its order");
}  // namespace checks

}  // namespace qal::catalogue

#endif  // QALCRC_MODELS_HPP
