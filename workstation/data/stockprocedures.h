#pragma once
// The pharmacy's stock look-ups as procedures of the embedded road, registered by name at the
// start of a program that links them (RegisterStockProcedures registers them once; later calls
// do nothing):
//
//   outpdoctor.Up_QueryStockBycode 'pharmacy','code'
//       every batch of the drug in the pharmacy's stock, oldest batch_time first;
//   outpdoctor.getphambypym 'pharmacy','class','code' [,'2']
//       the batches with usable stock of the drugs that have a name whose input code begins
//       with the code (any letter case; the code as given, no wildcards), ordered by drug code,
//       name, strength and batch; with '2' one row per drug and strength, its fullest
//       batch (the oldest among equals), whether it holds stock or not. The class is not used:
//       a pharmacy holds one class of drugs.
//
// Both give the columns the drug pickers read, in this order: pham_code, item_name, Pham_Spec,
// Pham_Unit, batch_time, Package_Spec, Package_Unit, Package_Amount, packQuantity, Quantity,
// packUsable, usable, packPurchase, Purchase_price, packRetail, Retail_Price, pack_spec1,
// pack_unit1, pack_spec2, pack_unit2, pack_level, Batch_No, expire_date, firm_id, location,
// pr_rate, toxi_property, pham_form, dose_unit, dose_per_unit, MediCare_Class, iNoPresc_Drug,
// MATERIAL_PROPERTY, and then pham_name. Names come from the standard name (std_indicator 1),
// the drug's properties from Pham_Basic_info (code and strength). Package figures are the
// quotients (stock) and products (prices) of the unit figures by Package_Amount, which counts
// as 1 when it is Null or 0. A drug without a Pham_Basic_info row has dose_per_unit 0 and Null
// in the other columns of that table.
namespace outpdata {

void RegisterStockProcedures();

}  // namespace outpdata
