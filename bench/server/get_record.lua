-- wrk script: GET one score record; prints the percentiles the targets are stated in.
done = function(summary, latency, requests)
  io.write(string.format("p50 %.2f ms  p99 %.2f ms  errors %d\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000,
    summary.errors.status + summary.errors.connect + summary.errors.read + summary.errors.write + summary.errors.timeout))
end
