# Start of an unattended evaluation on the host (hosting) by the
# evaluator: the company, the clerk, the business evaluations and the
# evaluation.
QXEVAL /D=%1/F=FIRMA%2
