/*
 * Gives the automation classes their fixed identities as constant text, which the registration in
 * inputclasses.cpp hands to the class builder. Class and interface identifiers sit in two
 * namespaces under the same names, so one name finds the pair and the namespace tells which half
 * is meant. The constants have internal linkage, so several sources can include the header without
 * duplicate definitions. Nothing here checks that a text is well formed or unique.
 */
#pragma once

// Class and interface identifiers of the library's classes.
namespace pellary {

// Identifies the library as a whole, not a class, and so stands outside the two namespaces.
constexpr const char* kLibraryId = "{C2966D9B-6D4B-453E-815A-887CDD2C09E0}";

namespace classid {
// Each entry pairs with the one of the same name in interfaceid. A program that creates a class by
// its identifier stops finding it once the text changes, so keep the value when only the C++ class
// behind it changes.
constexpr const char* GetPhonetic = "{93286387-F694-4ECF-9F59-6E116A4ECD82}";
constexpr const char* LocalAreaInput = "{F5708243-C66C-45D1-AE45-8BBD3DC4A236}";
constexpr const char* LocalClinicNameInput = "{DE0F4BE1-2E53-450E-9EEC-AE7BC3A53481}";
constexpr const char* LocalCountryInput = "{3F1965B1-3842-4C9F-AB46-5E73BA44EF7F}";
constexpr const char* LocalDeptInput = "{01E95C5E-DD1C-4493-ADEE-DC74DC471CAC}";
constexpr const char* LocalDiagnosisICD10 = "{77206CD1-4496-45CA-9D95-F42C735999AF}";
// Not the class LocalDiagnosisICD10 above: this one is registered as a StandardInput, the other as
// a DiagnosisInput with two codes.
constexpr const char* LocalDisgnosisInput = "{E5D3C193-8D0B-4B0C-9488-60B913F6A668}";
constexpr const char* LocalLogistNameInput = "{68FB8CF1-D140-4381-BFC9-C588E249F64E}";
constexpr const char* LocalLogistSupplierInput = "{CCF3E2D8-F5B4-4BA5-8AC9-1226C13372DE}";
constexpr const char* LocalMaterialNameInput = "{D2487F29-78B7-48AD-966E-C3B8C01244AF}";
constexpr const char* LocalMaterialSupplierInput = "{DA3F426C-EEC4-4405-8871-D954E8DC0646}";
constexpr const char* LocalNationInput = "{5CCEB4AC-FC2A-411A-AF72-1A7D1B8D50D3}";
constexpr const char* LocalOperationInput = "{CE827A10-4928-4CF8-A93F-4EDFF6A8BF3F}";
constexpr const char* LocalPhamNameInput = "{751C8DA3-97B5-4712-BA2F-CBDBDB529754}";
constexpr const char* LocalPriceNameInput = "{B2615362-6FCC-40F4-A8DC-DFB7A264FC6A}";
constexpr const char* LocalSupplyInput = "{29F68199-9B4D-4B6F-A750-6FCCFAF0F9B4}";
constexpr const char* LocalUnitcontractInput = "{B4A379A0-2109-4A0B-B401-42F84405AB25}";
constexpr const char* DownLoadFileFromSps = "{4AF15624-9725-47FB-86FC-1C423FA9FBCD}";
constexpr const char* TransfersFile = "{BA260439-E948-476E-B2DB-6ED540027744}";
constexpr const char* LocalEquipSupplierInput = "{329CDA7D-8186-46C1-9CF0-806262B3913C}";
constexpr const char* LocalEquipNameInput = "{6D976AB8-3132-406E-B34F-4A92F8D63D9A}";
constexpr const char* LocalCostItemInput = "{740C3736-7F79-44F5-934B-4EF79D42B700}";
constexpr const char* LocalCostSubjectInput = "{39DE30D3-4162-430E-9C03-BD8BF6CB08BA}";
constexpr const char* LocalCostCalcSchmInput = "{46B80764-31E0-4142-805A-5E2B95579AC1}";
}  // namespace classid

namespace interfaceid {
// The names match those in classid but the values differ, and both are plain const char*. Passing
// one for the other to the builder compiles and registers the wrong identity.
constexpr const char* GetPhonetic = "{D65F8B93-F7EC-4910-8E9F-AE995C21D77D}";
constexpr const char* LocalAreaInput = "{2FC7BC15-1A78-4AAD-ABDE-F8D360A31AC9}";
constexpr const char* LocalClinicNameInput = "{AF84E8AD-5347-4221-A980-59542B3192E8}";
constexpr const char* LocalCountryInput = "{45D3ACCF-BE3F-4ED1-AC3A-8EB13485C256}";
constexpr const char* LocalDeptInput = "{64CA9A29-BF74-4418-82D4-8B591C18B457}";
constexpr const char* LocalDiagnosisICD10 = "{B40EDF02-B4F8-4CE5-98D8-684A953B55BB}";
constexpr const char* LocalDisgnosisInput = "{80A84D46-135C-47C8-95DF-C0F9A9EA079B}";
constexpr const char* LocalLogistNameInput = "{CC10C38A-24AD-4E38-820A-55A477786AD9}";
constexpr const char* LocalLogistSupplierInput = "{EB35BD5A-31DE-48CE-89B2-EAC009241C0F}";
constexpr const char* LocalMaterialNameInput = "{1D12464A-BE2E-494A-9C6B-0E57BB687462}";
constexpr const char* LocalMaterialSupplierInput = "{29674D90-6B1A-4529-88FF-19D398194F8C}";
constexpr const char* LocalNationInput = "{CD5FF486-543B-4CC9-A8F3-F92434745278}";
constexpr const char* LocalOperationInput = "{ED0F984B-FE0D-4DD5-AD5B-E6E7E6570594}";
constexpr const char* LocalPhamNameInput = "{58F1264A-AA9F-4B0D-8690-021811085E6A}";
constexpr const char* LocalPriceNameInput = "{4F43CDB4-3854-4A54-B72D-FD61C8DFD338}";
constexpr const char* LocalSupplyInput = "{FF764E69-B6DD-4641-9F45-F91B5099EA29}";
constexpr const char* LocalUnitcontractInput = "{F2743471-95B1-4B50-9DF8-FF502F6D7A90}";
constexpr const char* DownLoadFileFromSps = "{A6A29552-17F3-446E-97D6-E6187DBBA999}";
constexpr const char* TransfersFile = "{DC21BF26-C21E-4402-8028-1670DEEF2028}";
constexpr const char* LocalEquipSupplierInput = "{FBF21B93-CC0C-4612-BFD3-1087414378C2}";
constexpr const char* LocalEquipNameInput = "{57D0A182-4BE5-4916-A39F-01FD7275207C}";
constexpr const char* LocalCostItemInput = "{14526433-F67A-4D00-A6B9-E65FC99533D1}";
constexpr const char* LocalCostSubjectInput = "{4AB2B763-3C42-43A0-A67E-0C692816E6EF}";
constexpr const char* LocalCostCalcSchmInput = "{171CEFE2-323D-4D0E-A8FA-67951F4F515C}";
}  // namespace interfaceid

}  // namespace pellary
