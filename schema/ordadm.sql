-- ordadm: inpatient orders and nursing records

CREATE TABLE IF NOT EXISTS vital_signs_rec (
    patient_id varchar(20) COLLATE TSQL_CI NOT NULL,
    visit_id int NOT NULL,
    recording_date datetime COLLATE TSQL_DATE NOT NULL,
    time_point datetime COLLATE TSQL_DATE NOT NULL,
    vital_signs varchar(20) COLLATE TSQL_CI NOT NULL,
    vital_signs_values varchar(20) COLLATE TSQL_CI,
    units varchar(10) COLLATE TSQL_CI,
    PRIMARY KEY (patient_id, visit_id, time_point, vital_signs)
);
CREATE INDEX IF NOT EXISTS vital_signs_rec_date ON vital_signs_rec (patient_id, visit_id, recording_date);
