#!/bin/sh
# A small designed study of the solar deck: a Saltelli plan over the collector area, its optical
# efficiency and the heater's set temperature, run two at a time, then the Sobol indices of the
# results SOLAR.RES chooses. Run it in a copy of this folder with bramoli-batch on the PATH (or
# BRAMOLI_BATCH naming it), for example: BRAMOLI_BATCH=../BRAMOLI/EXE/bramoli-batch sh study.sh
set -e
batch=${BRAMOLI_BATCH:-bramoli-batch}
"$batch" design SOLAR.DCK --method saltelli --runs 16 --vars ACOLL,ETA0,TSET \
    --results SOLAR.RES --out STUDY.TBL
"$batch" table STUDY.TBL --jobs 2
"$batch" sensitivity STUDY.TBL --csv STUDY.indices.csv
