Probe = {}
