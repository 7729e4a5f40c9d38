#pragma once
// The 46 columns of the drug grid vsFc. Every part of the screen that reads or writes a
// drug row names its cells by these indices. Row 0 is the caption row, column 0 the fixed
// row-number column; data rows are 1 to Rows - 1; every cell holds text.

namespace Consultation::DrugCol {

constexpr int No = 0;            // "№" row number 1..n
constexpr int Group = 1;         // "组" "●" on a group's first row
constexpr int SubNo = 2;         // "子处方" position inside the group
constexpr int Name = 3;          // "名称" drug name; the input-code cell
constexpr int PackSpec = 4;      // "规格" package size
constexpr int PackPrice = 5;     // "单价" price of one package
constexpr int Dose = 6;          // "用量" dose per time
constexpr int DoseUnit = 7;      // "单位" dose unit
constexpr int Frequency = 8;     // "间隔" frequency description
constexpr int Usage = 9;         // "用法" administration
constexpr int Days = 10;         // "天数"
constexpr int Quantity = 11;     // "总量" total quantity in packages
constexpr int Amount = 12;       // "金额" price × quantity, 2 decimals
constexpr int Code = 13;         // "代码" drug code; empty: the row holds no drug
constexpr int Batch = 14;        // "批次" stock batch time
constexpr int DrugSpec = 15;     // "规格" strength of the smallest unit
constexpr int Unit = 16;         // "单位" smallest unit
constexpr int Pharmacy = 17;     // "科室" dispensing pharmacy code
constexpr int DoseCount = 18;    // "剂数" herbal dose count
constexpr int Retail = 19;       // "单价" price of the smallest unit
constexpr int PackAmount = 20;   // "包装数" smallest units per package
constexpr int MinDose = 21;      // "最小剂量" dose in one smallest unit
constexpr int PackUnit = 22;     // "包装单位"
constexpr int DoctorNote = 23;   // "医生说明"
constexpr int OutpClass = 24;    // "1" outpatient receipt class
constexpr int InpClass = 25;     // "2" inpatient receipt class
constexpr int SubjClass = 26;    // "3" accounting subject
constexpr int ReckClass = 27;    // "4" reckoning class
constexpr int MrClass = 28;      // "5" medical-record class
constexpr int OwnDrug = 29;      // "自备药" "非自备" / "自备药"
constexpr int ToxiCode = 30;     // "毒麻" special-drug class code "0".."4"
constexpr int Category = 31;     // "类别" "西药" / "中药"
constexpr int OwnFlag = 32;      // "是否自备" "0" own drug, "1" otherwise
constexpr int Nurse = 33;        // "执行护士"
constexpr int SkinTest = 34;     // "皮试标志" "-" / "+"
constexpr int Result = 35;       // "执行结果"
constexpr int Usable = 36;       // "药品数量" usable stock in smallest units
constexpr int CommonName = 37;   // "通用名" name as looked up / template name
constexpr int CommonCode = 38;   // "通用名代码" code as looked up / template id
constexpr int Form = 39;         // "生产厂家" dosage form (despite the caption)
constexpr int Factory = 40;      // "剂型" manufacturer id (despite the caption)
constexpr int ToxiClass = 41;    // "毒理分类" toxicology class text
constexpr int GroupNo = 42;      // "处方类型" group number
constexpr int GroupPos = 43;     // "处方号" position inside the group (copy of 2)
constexpr int GroupNo2 = 44;     // "子处方号" group number (copy of 42)
constexpr int Material = 45;     // "材质分类" material property
constexpr int Count = 46;

}  // namespace Consultation::DrugCol
